#pragma once
// The main window: the surface the batch runs work on (list, progress bar,
// caption, batch state). What its menu items run is handed in by start-up.
#include <windows.h>

#include <span>
#include <string>
#include <vector>

#include "toolkit/text.h"
#include "windows/batch_surface.h"

// What the check mark of a check item tells a batch; choosing such an item
// toggles its mark, off at every start.
enum class MenuCheck {
    None,          // an item that runs a command
    WithFileName,  // "带文件名": a new name keeps the old one
    PreviewOnly,   // "只预览": the batch commands change nothing and show what they would do
};

// One item of the settings menu; an id of 0 is a separator.
struct MenuEntry {
    UINT id;
    const char* text;
    bool lockedDuringBatch;  // unavailable while a batch runs
    void (*run)();
    bool (*available)() = nullptr;  // asked whenever the menu may show; null: always
    MenuCheck check = MenuCheck::None;
};

// What the main window is wired to: its menu, in order, and a routine run by
// its creation handler once the list exists (before the window turns translucent).
struct MainWindowWiring {
    std::span<const MenuEntry> menu;
    void (*onCreate)(HWND window, HWND list) = nullptr;
};

// Creates and shows the main window; null on failure. `wiring.menu` must
// outlive the window.
HWND CreateMainWindow(HINSTANCE instance, const MainWindowWiring& wiring);
// The main window and its parts; null when there is no main window.
HWND MainWindowHandle();
HWND DirectoryListHandle();
HWND ProgressBarHandle();
HMENU SettingsMenuHandle();
// What a batch run works on: the main window; null when there is none.
BatchSurface* MainWindowSurface();

// The rows as the sources fill them, each path as it stands.
void RemoveAllRows();
void AddDirectoryRow(const std::wstring& path);
// Appends one row per path, numbered on from the last row, drawn once when all are in.
void AddDirectoryRows(const std::vector<std::wstring>& paths);

// Holds the list's drawing while rows or cells change in bulk: a list drawn
// at every insertion costs far more than the insertion itself. Holds nest;
// the last to end draws the list, once.
class RowDrawingHold {
public:
    RowDrawingHold();
    ~RowDrawingHold();
    RowDrawingHold(const RowDrawingHold&) = delete;
    RowDrawingHold& operator=(const RowDrawingHold&) = delete;
};
// How opaque (of 255) the program's windows are drawn.
inline constexpr int kWindowOpacity = 225;
void SetWindowAlpha(HWND window, int opacity);
