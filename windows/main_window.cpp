// The main window: directory list, progress bar, hidden settings menu, batch state.
#include "windows/main_window.h"

#include <commctrl.h>
#include <windows.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/handle.h"
#include "toolkit/pace.h"
#include "toolkit/paths.h"
#include "toolkit/redraw_hold.h"
#include "toolkit/window_binding.h"
#include "windows/program_icon.h"

namespace {

constexpr char kClassName[] = "SorvaneMainWindow";
constexpr char kCaption[] = "Sorvane";
constexpr int kWindowWidth = 460;
constexpr int kWindowHeight = 470;
constexpr int kListWidth = 472;
constexpr int kListHeight = 440;
constexpr int kProgressWidth = 460;
constexpr int kProgressHeight = 15;
constexpr int kProgressMaximum = 1000;
// Draws a progress position that was held back.
constexpr UINT_PTR kProgressPaintTimer = 1;
constexpr UINT_PTR kProgressSubclassId = 2;
constexpr int kMenuOffset = 3;
constexpr UINT_PTR kEscapeSubclassId = 1;

struct Column {
    const char* header;
    int width;
};
constexpr Column kColumns[] = {{"序号", 50}, {"列表", 300}, {"更改文件数", 100}};

// The hidden top-level menu "设置"; its popup, built from `entries`, is the list's context menu.
MenuHandle BuildMenuBar(std::span<const MenuEntry> entries, HMENU& settings) {
    MenuHandle bar(CreateMenu());
    MenuHandle popup(CreatePopupMenu());
    settings = nullptr;
    if (!bar || !popup) return {};
    for (const MenuEntry& entry : entries) {
        if (entry.id == 0)
            AppendMenuA(popup.get(), MF_SEPARATOR, 0, nullptr);
        else
            AppendMenuA(popup.get(), MF_STRING | MF_UNCHECKED, entry.id, entry.text);
    }
    if (!AppendMenuA(bar.get(), MF_POPUP, reinterpret_cast<UINT_PTR>(popup.get()), "设置")) return {};
    settings = popup.release();  // now owned by the bar
    return bar;
}

const MenuEntry* FindEntry(std::span<const MenuEntry> entries, UINT id) {
    const auto found = std::find_if(entries.begin(), entries.end(),
                                    [id](const MenuEntry& entry) { return entry.id != 0 && entry.id == id; });
    return found == entries.end() ? nullptr : &*found;
}

// Esc in the list closes the main window, as it does when the window itself has the focus.
LRESULT CALLBACK ListEscapeProcedure(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
    if (message == WM_KEYDOWN && wParam == VK_ESCAPE) {
        PostMessageA(GetParent(list), WM_CLOSE, 0, 0);
        return 0;
    }
    if (message == WM_NCDESTROY) RemoveWindowSubclass(list, ListEscapeProcedure, kEscapeSubclassId);
    return DefSubclassProc(list, message, wParam, lParam);
}

HWND mainWindow = nullptr;

constexpr int kBusyListTop = 20;

class MainWindow final : public BoundWindow<MainWindow>, public BatchSurface {
public:
    MainWindow(HWND window, const MainWindowWiring& wiring) : window_(window), wiring_(wiring) {}

    HWND List() const { return list_; }
    HWND Progress() const { return progress_; }
    HMENU Settings() const { return settings_; }

    int Rows() const override;
    std::wstring RowPath(int row) const override;
    void SetStatus(int row, const Text& status) override;
    void SetCaption(const Text& caption) override { SetWindowTextA(window_, caption.c_str()); }
    void RestoreCaption() override { SetCaption(kCaption); }
    void SetProgress(int position) override;
    void SetBusyLayout(bool busy) override;
    void BeginBatch() override;
    void EndBatch() override;
    bool StopRequested() const override { return stopRequested_; }
    bool WithFileName() const override { return IsChecked(MenuCheck::WithFileName); }
    bool PreviewOnly() const override { return IsChecked(MenuCheck::PreviewOnly); }
    bool BatchRunning() const { return batchDepth_ > 0; }

    // The check items keep their state in the menu itself: off at every start.
    bool IsChecked(UINT id) const { return GetMenuState(settings_, id, MF_BYCOMMAND) & MF_CHECKED; }
    bool IsChecked(MenuCheck check) const;
    void ToggleCheck(UINT id) {
        CheckMenuItem(settings_, id, MF_BYCOMMAND | (IsChecked(id) ? MF_UNCHECKED : MF_CHECKED));
    }

    static LRESULT CALLBACK ProgressProcedure(HWND bar, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                              DWORD_PTR self);

private:
    friend class BoundWindow<MainWindow>;
    LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);
    bool OnCreate();
    void OnCommand(UINT command);
    LRESULT OnNotify(const NMHDR& header);
    void OnKeyDown(UINT key);
    void OnClose();
    void OnDestroy();
    void OnTimer(UINT_PTR timer);

    HWND CreateDirectoryList();
    HWND CreateProgressBar();
    void ShowSettingsMenu();
    // Greys what can't run now: batch-locked items during a batch, and items that say they are unavailable.
    void RefreshItems();

    HWND window_;
    MainWindowWiring wiring_;
    HWND list_ = nullptr;
    HWND progress_ = nullptr;
    MenuHandle menuBar_;
    HMENU settings_ = nullptr;
    int batchDepth_ = 0;
    bool stopRequested_ = false;
    UpdatePace progressPaint_;
    bool holdingProgressPaint_ = false;
    bool progressTimerArmed_ = false;
};

LRESULT MainWindow::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            return OnCreate() ? 0 : -1;
        case WM_COMMAND:
            OnCommand(LOWORD(wParam));
            return 0;
        case WM_NOTIFY:
            return OnNotify(*reinterpret_cast<const NMHDR*>(lParam));
        case WM_KEYDOWN:
            OnKeyDown(static_cast<UINT>(wParam));
            return 0;
        case WM_CLOSE:
            OnClose();
            return 0;
        case WM_DESTROY:
            OnDestroy();
            return 0;
        case WM_TIMER:
            OnTimer(static_cast<UINT_PTR>(wParam));
            return 0;
        default:
            return DefWindowProcA(window_, message, wParam, lParam);
    }
}

bool MainWindow::OnCreate() {
    mainWindow = window_;
    list_ = CreateDirectoryList();
    progress_ = CreateProgressBar();
    menuBar_ = BuildMenuBar(wiring_.menu, settings_);
    if (!list_ || !progress_ || !menuBar_) return false;
    RefreshItems();
    if (wiring_.onCreate) wiring_.onCreate(window_, list_);
    // Last, so it sees the bar's messages before whatever the creation hook added.
    SetWindowSubclass(progress_, ProgressProcedure, kProgressSubclassId, reinterpret_cast<DWORD_PTR>(this));
    SetWindowAlpha(window_, kWindowOpacity);
    return true;
}

HWND MainWindow::CreateDirectoryList() {
    const HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(window_, GWLP_HINSTANCE));
    // Created first, so it lies above the progress bar; WS_CLIPSIBLINGS keeps the bar from painting over it.
    const HWND list = CreateWindowExA(0, WC_LISTVIEWA, "",
                                      WS_CHILD | WS_VISIBLE | WS_BORDER | WS_CLIPSIBLINGS | WS_TABSTOP | LVS_REPORT |
                                          LVS_SINGLESEL | LVS_SHOWSELALWAYS,
                                      0, 0, kListWidth, kListHeight, window_, nullptr, instance, nullptr);
    if (!list) return nullptr;
    SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    SendMessageA(list, LVM_SETTEXTCOLOR, 0, RGB(0, 0, 0));
    SendMessageA(list, LVM_SETTEXTBKCOLOR, 0, RGB(255, 255, 255));
    SendMessageA(list, LVM_SETBKCOLOR, 0, RGB(255, 255, 255));
    int index = 0;
    for (const Column& column : kColumns) {
        LVCOLUMNA entry{};
        entry.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
        entry.fmt = LVCFMT_LEFT;
        entry.cx = column.width;
        entry.pszText = const_cast<char*>(column.header);
        entry.iSubItem = index;
        SendMessageA(list, LVM_INSERTCOLUMNA, index++, reinterpret_cast<LPARAM>(&entry));
    }
    SetWindowSubclass(list, ListEscapeProcedure, kEscapeSubclassId, 0);
    return list;
}

HWND MainWindow::CreateProgressBar() {
    const HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(window_, GWLP_HINSTANCE));
    const HWND bar = CreateWindowExA(0, PROGRESS_CLASSA, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0,
                                     kProgressWidth, kProgressHeight, window_, nullptr, instance, nullptr);
    if (!bar) return nullptr;
    SendMessageA(bar, PBM_SETRANGE32, 0, kProgressMaximum);
    SendMessageA(bar, PBM_SETPOS, 0, 0);
    return bar;
}

void MainWindow::OnCommand(UINT command) {
    const MenuEntry* const entry = FindEntry(wiring_.menu, command);
    if (!entry) return;
    // A command can also arrive as a message sent by another program part, not only from the menu.
    if (BatchRunning() && entry->lockedDuringBatch) return;
    if (entry->check != MenuCheck::None) return ToggleCheck(entry->id);
    if (entry->run) entry->run();
}

bool MainWindow::IsChecked(MenuCheck check) const {
    const auto found = std::find_if(wiring_.menu.begin(), wiring_.menu.end(),
                                    [check](const MenuEntry& entry) { return entry.id != 0 && entry.check == check; });
    return found != wiring_.menu.end() && IsChecked(found->id);
}

LRESULT MainWindow::OnNotify(const NMHDR& header) {
    if (header.hwndFrom == list_ && header.code == NM_RCLICK) {
        ShowSettingsMenu();
        return TRUE;  // handled: the list sends no WM_CONTEXTMENU after it
    }
    return 0;
}

void MainWindow::ShowSettingsMenu() {
    POINT cursor{};
    GetCursorPos(&cursor);
    RefreshItems();
    TrackPopupMenu(settings_, TPM_RIGHTBUTTON, cursor.x + kMenuOffset, cursor.y + kMenuOffset, 0, window_, nullptr);
}

void MainWindow::OnKeyDown(UINT key) {
    if (key == VK_ESCAPE) PostMessageA(window_, WM_CLOSE, 0, 0);
}

void MainWindow::OnClose() {
    // The running operation notices the request after its current file; EndBatch then closes.
    if (BatchRunning()) {
        stopRequested_ = true;
        return;
    }
    DestroyWindow(window_);
}

void MainWindow::OnDestroy() {
    if (mainWindow == window_) mainWindow = nullptr;
    PostQuitMessage(0);
}

void MainWindow::RefreshItems() {
    for (const MenuEntry& entry : wiring_.menu) {
        if (entry.id == 0) continue;
        const bool enabled = !(BatchRunning() && entry.lockedDuringBatch) && (!entry.available || entry.available());
        EnableMenuItem(settings_, entry.id, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
    }
}

void MainWindow::BeginBatch() {
    if (batchDepth_++ == 0) RefreshItems();
}

void MainWindow::EndBatch() {
    if (batchDepth_ == 0 || --batchDepth_ > 0) return;
    RefreshItems();
    // Frees this object (WM_NCDESTROY): nothing may touch a member after it.
    if (stopRequested_) DestroyWindow(window_);
}

int MainWindow::Rows() const { return static_cast<int>(SendMessageA(list_, LVM_GETITEMCOUNT, 0, 0)); }

std::wstring MainWindow::RowPath(int row) const {
    std::wstring buffer(512, L'\0');
    for (;;) {
        LVITEMW item{};
        item.iSubItem = 1;
        item.pszText = buffer.data();
        item.cchTextMax = static_cast<int>(buffer.size());
        const auto length =
            static_cast<size_t>(SendMessageW(list_, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item)));
        // A text that filled the buffer may have been cut: ask again with more room.
        if (length + 1 < buffer.size()) return buffer.substr(0, length);
        buffer.resize(buffer.size() * 2);
    }
}

void MainWindow::SetStatus(int row, const Text& status) {
    std::wstring wide = ToWideString(status);
    LVITEMW item{};
    item.iSubItem = 2;
    item.pszText = wide.data();
    SendMessageW(list_, LVM_SETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
}

void MainWindow::SetProgress(int position) {
    SendMessageA(progress_, PBM_SETPOS, std::clamp(position, 0, kProgressMaximum), 0);
}

void MainWindow::SetBusyLayout(bool busy) {
    RECT bounds{};
    GetWindowRect(list_, &bounds);
    MapWindowPoints(HWND_DESKTOP, window_, reinterpret_cast<POINT*>(&bounds), 2);
    SetWindowPos(list_, nullptr, bounds.left, busy ? kBusyListTop : 0, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Every position reaches the bar at once, so it always reports the exact one,
// but it is drawn at a reader's pace: the bar repaints as a position is set,
// and under Wine that costs more than the file that moved it. The last
// position held back is drawn when the pace timer fires.
LRESULT CALLBACK MainWindow::ProgressProcedure(HWND bar, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                               DWORD_PTR self) {
    auto* const window = reinterpret_cast<MainWindow*>(self);
    if (message == PBM_SETPOS && !window->progressPaint_.Offer()) {
        window->holdingProgressPaint_ = true;
        const LRESULT result = DefSubclassProc(bar, message, wParam, lParam);
        window->holdingProgressPaint_ = false;
        // Armed once per held-back run, not per position: each arming is a call into the system.
        if (!std::exchange(window->progressTimerArmed_, true))
            SetTimer(window->window_, kProgressPaintTimer, UpdatePace::kIntervalMs, nullptr);
        return result;
    }
    if (message == WM_PAINT && window->holdingProgressPaint_) {
        ValidateRect(bar, nullptr);
        return 0;
    }
    if (message == WM_NCDESTROY) RemoveWindowSubclass(bar, ProgressProcedure, kProgressSubclassId);
    return DefSubclassProc(bar, message, wParam, lParam);
}

void MainWindow::OnTimer(UINT_PTR timer) {
    if (timer != kProgressPaintTimer) return;
    KillTimer(window_, kProgressPaintTimer);
    progressTimerArmed_ = false;
    if (progressPaint_.TakeHeldBack()) InvalidateRect(progress_, nullptr, FALSE);
}

MainWindow* Current() { return MainWindow::From(mainWindow); }

HWND CurrentList() {
    const MainWindow* const window = Current();
    return window ? window->List() : nullptr;
}

}  // namespace

HWND CreateMainWindow(HINSTANCE instance, const MainWindowWiring& wiring) {
    const WindowClassLook look{LoadProgramIcon(instance, IconSize::Big), LoadProgramIcon(instance, IconSize::Small)};
    if (!MainWindow::Register(instance, kClassName, look)) return nullptr;

    const int left = (GetSystemMetrics(SM_CXSCREEN) - kWindowWidth) / 2;
    const int top = (GetSystemMetrics(SM_CYSCREEN) - kWindowHeight) / 2;
    const HWND window = MainWindow::Create(
        TopLevelWindow{instance, kClassName, kCaption, WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, left,
                       top, kWindowWidth, kWindowHeight},
        wiring);
    if (!window) return nullptr;
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    return window;
}

HWND MainWindowHandle() { return mainWindow; }
HWND DirectoryListHandle() { return CurrentList(); }

HWND ProgressBarHandle() {
    const MainWindow* const window = Current();
    return window ? window->Progress() : nullptr;
}

HMENU SettingsMenuHandle() {
    const MainWindow* const window = Current();
    return window ? window->Settings() : nullptr;
}

BatchSurface* MainWindowSurface() { return Current(); }

void RemoveAllRows() {
    if (const HWND list = CurrentList()) SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
}

namespace {

// The hold on the list's drawing, and how many RowDrawingHolds share it.
struct RowDrawing {
    std::optional<RedrawHold> hold;
    int holders = 0;
};
RowDrawing rowDrawing;

// A message for the list's own procedure, past the ones layered on it (the
// skin, Esc, the drop target), none of which has anything to do with a row.
// Under Wine the common controls' subclass list, which Esc's goes through,
// reads a window property at each message and each hand-on: a round trip to
// the server that costs several times what putting a row in does.
LRESULT ToListItself(HWND list, UINT message, WPARAM wParam, const void* data) {
    const auto procedure = reinterpret_cast<WNDPROC>(GetClassLongPtrA(list, GCLP_WNDPROC));
    return CallWindowProcA(procedure, list, message, wParam, reinterpret_cast<LPARAM>(data));
}

// Row `row` at the end of `list`, numbered row + 1, holding `path` as it stands; its index, or -1.
// The number goes in with the row: one message less per row than an empty row filled in.
int InsertDirectoryRow(HWND list, int row, const std::wstring& path) {
    std::wstring number = std::to_wstring(row + 1);
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = row;
    item.pszText = number.data();
    const auto inserted = static_cast<int>(ToListItself(list, LVM_INSERTITEMW, 0, &item));
    if (inserted < 0) return -1;
    LVITEMW cell{};
    cell.iSubItem = 1;
    cell.pszText = const_cast<wchar_t*>(path.c_str());
    ToListItself(list, LVM_SETITEMTEXTW, inserted, &cell);
    return inserted;
}

int ListRowCount(HWND list) { return static_cast<int>(ToListItself(list, LVM_GETITEMCOUNT, 0, nullptr)); }

}  // namespace

void AddDirectoryRow(const std::wstring& path) {
    if (const HWND list = CurrentList()) InsertDirectoryRow(list, ListRowCount(list), path);
}

void AddDirectoryRows(const std::vector<std::wstring>& paths) {
    const HWND list = CurrentList();
    if (!list) return;
    const RowDrawingHold hold;
    int row = ListRowCount(list);
    for (const std::wstring& path : paths)
        if (InsertDirectoryRow(list, row, path) >= 0) ++row;
}

RowDrawingHold::RowDrawingHold() {
    if (rowDrawing.holders++ == 0) rowDrawing.hold.emplace(CurrentList());
}

RowDrawingHold::~RowDrawingHold() {
    if (--rowDrawing.holders == 0) rowDrawing.hold.reset();
}

void SetWindowAlpha(HWND window, int opacity) {
    SetWindowLongPtrA(window, GWL_EXSTYLE, WS_EX_LAYERED);
    SetLayeredWindowAttributes(window, 0, static_cast<BYTE>(std::clamp(opacity, 0, 255)), LWA_ALPHA);
}
