/*
 * Reads and writes the main window's directory list through list-view messages, and reaches the
 * batch surface and the settings menu the window exposes. The cell helpers fetch the list handle
 * afresh on each call, so they act on whichever main window exists at that moment; with none,
 * RowCount gives 0 and the text reads give an empty string.
 */
#include "tests/support/list_cells.h"

#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <stdexcept>

#include "app/commands.h"
#include "toolkit/paths.h"
#include "windows/main_window.h"

int RowCount() {
    const HWND list = DirectoryListHandle();
    return list ? static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)) : 0;
}

std::wstring WideCellText(int row, int column) {
    const HWND list = DirectoryListHandle();
    if (!list) return {};
    // A cell longer than 4095 characters comes back cut. LVM_GETITEMTEXTW returns the number of
    // characters copied, which trims the buffer's padding.
    std::wstring buffer(4096, L'\0');
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = buffer.data();
    item.cchTextMax = static_cast<int>(buffer.size());
    const auto length = static_cast<size_t>(SendMessageW(list, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item)));
    return buffer.substr(0, length);
}

Text CellText(int row, int column) {
    Text text;
    ToAnsiExact(WideCellText(row, column), text);
    return text;
}

void SetCellText(int row, int column, const Text& text) {
    std::wstring wide = ToWideString(text);
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = wide.data();
    SendMessageW(DirectoryListHandle(), LVM_SETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
}

BatchSurface& Surface() {
    BatchSurface* const surface = MainWindowSurface();
    if (!surface) throw std::logic_error("no main window");
    return *surface;
}

bool IsBatchRunning() {
    const HMENU menu = SettingsMenuHandle();
    // The rename item is grayed while a batch runs. A missing menu counts as not running.
    return menu && (GetMenuState(menu, IDM_RENAME, MF_BYCOMMAND) & MF_GRAYED);
}
