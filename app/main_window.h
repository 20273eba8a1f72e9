#pragma once
// The main window: the surface the operations work on (list, progress bar,
// caption, batch state). What its menu items run is handed in by start-up.
#include <windows.h>

#include <span>
#include <string>
#include <vector>

#include "toolkit/text.h"

// Ids of the settings menu's items, in menu order.
enum MenuCommand : UINT {
    IDM_RENAME = 101,
    IDM_REMOVE_EMPTY,
    IDM_CLEAR,
    IDM_WITH_FILE_NAME,
    IDM_LOAD,
    IDM_CLASSIFY,
    IDM_CONFIG,
    IDM_ABOUT,
    IDM_UNDO,
    IDM_SHOW_JOURNAL,
    IDM_PREVIEW,
};

// One item of the settings menu; an id of 0 is a separator.
struct MenuEntry {
    UINT id;
    const char* text;
    bool lockedDuringBatch;  // unavailable while a batch runs
    void (*run)();
    bool (*available)() = nullptr;  // asked whenever the menu may show; null: always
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

// Control operations the commands use.
int RowCount();
// A cell as it stands: a row's path holds whatever names the disk holds.
std::wstring WideCellText(int row, int column);
// A cell as a text of code page 936, for the texts the program itself puts
// there (numbers, counts); a character the code page lacks reads as "?".
Text CellText(int row, int column);
void SetCellText(int row, int column, const Text& text);
void RemoveAllRows();
int AppendRow();  // index of the new empty row, or -1
void SetListTop(int top);
void SetCaption(const Text& caption);
void RestoreCaption();           // the program's title
void SetProgress(int position);  // clamped to 0..1000
bool WithFileName();
void ToggleWithFileName();
// "只预览": the batch commands change nothing and show what they would do.
bool PreviewOnly();
void TogglePreviewOnly();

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

// Batch state: while a batch runs the batch and list items are disabled and
// a close request waits until the batch has ended.
void BeginBatch();
void EndBatch();
bool IsBatchRunning();
bool BatchStopRequested();
