// The program's own icon, for the classes of its windows.
#include "windows/program_icon.h"

#include "windows/resource_ids.h"

HICON LoadProgramIcon(HINSTANCE instance, IconSize size) {
    const int side = GetSystemMetrics(size == IconSize::Big ? SM_CXICON : SM_CXSMICON);
    // Picking the layer for the exact size keeps the small icon sharp instead of shrunk from the big one.
    if (const HANDLE icon = LoadImageA(instance, MAKEINTRESOURCEA(IDI_SORVANE), IMAGE_ICON, side, side, LR_SHARED))
        return static_cast<HICON>(icon);
    return LoadIconA(nullptr, IDI_APPLICATION);
}
