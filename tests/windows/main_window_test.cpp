/*
 * Tests the main window built by the MainWindowTest fixture: its frame and translucency, the
 * layout of the list over the progress bar, the list columns, the progress range and its delayed
 * drawing, the settings menu, row numbering and drawing holds, closing, and the locks a batch
 * sets. Each test drives `window_` through `Surface()` calls or sent messages such as WM_COMMAND,
 * WM_CLOSE and WM_KEYDOWN. It then reads the results back with plain Win32 queries on the window
 * and its controls. The helpers at the top drain the queue, map child rectangles into parent
 * coordinates and measure how far the bar is drawn by sampling pixels. Tests that wait on timers
 * or the menu loop set their own guard timers, so no wait can last forever.
 */
#include "windows/main_window.h"

#include <commctrl.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "tests/support/icon_tools.h"
#include "tests/support/list_drawing.h"
#include "tests/support/main_window_fixture.h"
#include "tests/support/text_paths.h"

namespace {

// Dispatches what is queued; true when a quit message was among it.
bool PumpSeeingQuit() {
    bool quit = false;
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            quit = true;
            // WM_QUIT names no window to dispatch to, so it is only noted, and the loop goes on to
            // drain everything queued after it.
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return quit;
}

RECT ChildRect(HWND child) {
    RECT bounds{};
    GetWindowRect(child, &bounds);
    // GetWindowRect gives screen coordinates. Treating the RECT as two POINTs maps both corners
    // into the parent's client area, which is where the layout numbers below are given.
    MapWindowPoints(HWND_DESKTOP, GetParent(child), reinterpret_cast<POINT*>(&bounds), 2);
    return bounds;
}

void ExpectRect(const RECT& actual, LONG left, LONG top, LONG right, LONG bottom) {
    EXPECT_EQ(actual.left, left);
    EXPECT_EQ(actual.top, top);
    EXPECT_EQ(actual.right, right);
    EXPECT_EQ(actual.bottom, bottom);
}

using MainWindowFrameTest = MainWindowTest;

TEST_F(MainWindowFrameTest, IsAFixedTranslucentWindowCentredOnTheScreen) {
    RECT outer{};
    GetWindowRect(window_, &outer);
    EXPECT_EQ(outer.right - outer.left, 460);
    EXPECT_EQ(outer.bottom - outer.top, 470);
    // The window is centred with integer division: on a 1920×1080 screen, left = (1920−460)/2 =
    // 730 and top = (1080−470)/2 = 305.
    EXPECT_EQ(outer.left, (GetSystemMetrics(SM_CXSCREEN) - 460) / 2);
    EXPECT_EQ(outer.top, (GetSystemMetrics(SM_CYSCREEN) - 470) / 2);

    const LONG_PTR style = GetWindowLongPtrA(window_, GWL_STYLE);
    EXPECT_TRUE(style & WS_CAPTION);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_FALSE(style & WS_THICKFRAME);
    EXPECT_TRUE(IsWindowVisible(window_));
    EXPECT_EQ(GetMenu(window_), nullptr);
    // A class background given as a system colour index plus one selects that system colour's
    // brush.
    EXPECT_EQ(GetClassLongPtrA(window_, GCLP_HBRBACKGROUND), COLOR_BTNFACE + 1);

    char caption[64] = {};
    GetWindowTextA(window_, caption, sizeof(caption));
    EXPECT_STREQ(caption, "Sorvane");

    // Layered alone; the system itself keeps the edge bit of a captioned window.
    EXPECT_EQ(GetWindowLongPtrA(window_, GWL_EXSTYLE) & ~WS_EX_WINDOWEDGE, WS_EX_LAYERED);
    BYTE alpha = 0;
    DWORD flags = 0;
    ASSERT_TRUE(GetLayeredWindowAttributes(window_, nullptr, &alpha, &flags));
    // The alpha is 225 of 255, so the window is about 88% opaque.
    EXPECT_EQ(alpha, 225);
    EXPECT_TRUE(flags & LWA_ALPHA);
}

TEST_F(MainWindowFrameTest, ShowsTheProgramIconInItsCaptionAndTheTaskSwitcher) { ExpectProgramIcons(window_); }

TEST_F(MainWindowFrameTest, ListCoversTheProgressBarUntilItsTopEdgeMovesDown) {
    const HWND list = DirectoryListHandle();
    const HWND bar = ProgressBarHandle();
    ASSERT_NE(list, nullptr);
    ASSERT_NE(bar, nullptr);
    // At rest the list starts at the top and overlaps the bar's 15-pixel strip. The hit test at
    // (10,5) finding the list shows the list is above the bar there.
    ExpectRect(ChildRect(list), 0, 0, 472, 440);
    ExpectRect(ChildRect(bar), 0, 0, 460, 15);
    EXPECT_EQ(ChildWindowFromPointEx(window_, POINT{10, 5}, CWP_SKIPINVISIBLE), list);

    Surface().SetBusyLayout(true);
    // A busy layout moves the list down 20 pixels and keeps its height of 440. The bar's strip is
    // then uncovered, so the same point hits the bar.
    ExpectRect(ChildRect(list), 0, 20, 472, 460);
    EXPECT_EQ(ChildWindowFromPointEx(window_, POINT{10, 5}, CWP_SKIPINVISIBLE), bar);

    Surface().SetBusyLayout(false);
    ExpectRect(ChildRect(list), 0, 0, 472, 440);
    EXPECT_EQ(ChildWindowFromPointEx(window_, POINT{10, 5}, CWP_SKIPINVISIBLE), list);
}

TEST_F(MainWindowFrameTest, ListIsASingleSelectionReportWithThreeColumns) {
    const HWND list = DirectoryListHandle();
    const LONG_PTR style = GetWindowLongPtrA(list, GWL_STYLE);
    EXPECT_EQ(style & LVS_TYPEMASK, LVS_REPORT);
    EXPECT_TRUE(style & LVS_SINGLESEL);
    EXPECT_TRUE(style & LVS_SHOWSELALWAYS);
    EXPECT_TRUE(style & WS_BORDER);
    EXPECT_FALSE(style & (LVS_NOSORTHEADER | LVS_NOCOLUMNHEADER | LVS_SORTASCENDING | LVS_SORTDESCENDING));
    const LRESULT extended = SendMessageA(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0);
    EXPECT_TRUE(extended & LVS_EX_FULLROWSELECT);
    EXPECT_FALSE(extended & (LVS_EX_GRIDLINES | LVS_EX_CHECKBOXES));

    const struct {
        const char* header;
        int width;
    } expected[] = {{"序号", 50}, {"列表", 300}, {"更改文件数", 100}};
    for (int index = 0; index < 3; ++index) {
        char header[64] = {};
        LVCOLUMNA column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        column.pszText = header;
        column.cchTextMax = sizeof(header);
        ASSERT_TRUE(SendMessageA(list, LVM_GETCOLUMNA, index, reinterpret_cast<LPARAM>(&column)));
        EXPECT_STREQ(header, expected[index].header);
        EXPECT_EQ(column.cx, expected[index].width);
        EXPECT_EQ(column.fmt & LVCFMT_JUSTIFYMASK, LVCFMT_LEFT);
    }
    LVCOLUMNA fourth{};
    fourth.mask = LVCF_WIDTH;
    // Asking for a fourth column fails, which proves there are exactly three.
    EXPECT_FALSE(SendMessageA(list, LVM_GETCOLUMNA, 3, reinterpret_cast<LPARAM>(&fourth)));
    EXPECT_EQ(RowCount(), 0);
}

TEST_F(MainWindowFrameTest, ProgressBarRunsFromZeroToAThousandAndClamps) {
    const HWND bar = ProgressBarHandle();
    const LONG_PTR style = GetWindowLongPtrA(bar, GWL_STYLE);
    EXPECT_FALSE(style & (PBS_SMOOTH | PBS_VERTICAL | WS_BORDER));
    PBRANGE range{};
    // With wParam FALSE the return value is the high limit, but the PBRANGE is filled with both
    // limits either way.
    SendMessageA(bar, PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range));
    EXPECT_EQ(range.iLow, 0);
    EXPECT_EQ(range.iHigh, 1000);
    EXPECT_EQ(SendMessageA(bar, PBM_GETPOS, 0, 0), 0);

    const struct {
        int requested;
        int shown;
    } cases[] = {{333, 333}, {1000, 1000}, {1500, 1000}, {-5, 0}, {666, 666}};
    for (const auto& step : cases) {
        Surface().SetProgress(step.requested);
        EXPECT_EQ(SendMessageA(bar, PBM_GETPOS, 0, 0), step.shown) << step.requested;
    }
}

// Dispatches messages until the main window has handled a timer message: its
// own, or at the latest a guard timer set here, so nothing waits forever.
void DispatchUntilATimerRan() {
    constexpr UINT_PTR kGuard = 0x5A7E;
    // The guard is also a WM_TIMER for the main window. So if the window's own timer never comes,
    // the loop below still ends about 2000 ms later.
    SetTimer(MainWindowHandle(), kGuard, 2000, nullptr);
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        // The message is dispatched before the check, so the window has handled its timer by the
        // time the loop breaks. GetMessageA returning 0 (quit) or −1 (error) also ends the loop.
        DispatchMessageA(&message);
        if (message.message == WM_TIMER && message.hwnd == MainWindowHandle()) break;
    }
    // The guard is killed so that it cannot fire into a later test.
    KillTimer(MainWindowHandle(), kGuard);
}

// How far the bar is drawn: the rightmost of its columns that shows the fill colour.
int DrawnProgressWidth(HWND bar) {
    RECT client{};
    GetClientRect(bar, &client);
    const HDC dc = GetDC(bar);
    const int middle = client.bottom / 2;
    // The fill colour is sampled at column 1 of the middle row, which the bar fills whenever any
    // progress is drawn.
    const COLORREF fill = GetPixel(dc, 1, middle);
    int drawn = 0;
    for (int x = 0; x < client.right; ++x)
        if (GetPixel(dc, x, middle) == fill) drawn = x + 1;
    ReleaseDC(bar, dc);
    return drawn * 1000 / client.right;
}

// Positions set faster than anyone can follow are drawn at a reader's pace,
// yet the bar always reports the exact one and at last draws the last one.
TEST_F(MainWindowFrameTest, ProgressSetInABurstEndsDrawnAtItsLastPosition) {
    // The busy layout uncovers the bar so that it is actually painted. UpdateWindow then clears
    // any pending paint before the burst.
    Surface().SetBusyLayout(true);
    UpdateWindow(window_);
    // A run of small steps, then the last one far ahead of them.
    for (const int position : {100, 110, 120, 130, 140, 150, 900}) {
        Surface().SetProgress(position);
        // The reported position follows every request at once, even while drawing lags behind.
        EXPECT_EQ(SendMessageA(ProgressBarHandle(), PBM_GETPOS, 0, 0), position);
    }
    DispatchUntilATimerRan();
    UpdateWindow(ProgressBarHandle());
    // Blocks and their gaps round the drawn end a little.
    EXPECT_NEAR(DrawnProgressWidth(ProgressBarHandle()), 900, 30);
}

// Text of an item, or "-" for a separator.
std::string ItemText(HMENU menu, int position) {
    MENUITEMINFOA info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_FTYPE;
    // Only the type is asked for. An item that cannot be read gives "?", which matches no expected
    // text.
    if (!GetMenuItemInfoA(menu, position, TRUE, &info)) return "?";
    if (info.fType & MFT_SEPARATOR) return "-";
    char text[64] = {};
    GetMenuStringA(menu, position, text, sizeof(text), MF_BYPOSITION);
    return text;
}

TEST_F(MainWindowFrameTest, SettingsMenuHoldsTheCommandsInOrder) {
    const HMENU menu = SettingsMenuHandle();
    ASSERT_NE(menu, nullptr);
    const struct {
        const char* text;
        UINT id;
        // Entries that omit `greyed` get false from the default member initializer.
        bool greyed = false;
    } expected[] = {{"遍历开始更名", IDM_RENAME},
                    {"遍历删除空目录", IDM_REMOVE_EMPTY},
                    {"-", 0},
                    {"清空列表", IDM_CLEAR},
                    {"带文件名", IDM_WITH_FILE_NAME},
                    {"加载子目录", IDM_LOAD},
                    {"-", 0},
                    {"遍历一键归类", IDM_CLASSIFY},
                    {"分类配置", IDM_CONFIG},
                    {"关于", IDM_ABOUT},
                    {"-", 0},
                    // Nothing has run yet: nothing to undo.
                    {"撤销上次操作", IDM_UNDO, true},
                    {"查看操作记录", IDM_SHOW_JOURNAL},
                    // Off at every start, like "带文件名".
                    {"只预览", IDM_PREVIEW}};
    // The count is asserted first, so indexing `expected` by menu position stays in bounds.
    ASSERT_EQ(GetMenuItemCount(menu), static_cast<int>(std::size(expected)));
    for (int position = 0; position < GetMenuItemCount(menu); ++position) {
        SCOPED_TRACE(position);
        EXPECT_EQ(ItemText(menu, position), expected[position].text);
        if (expected[position].id) {
            EXPECT_EQ(GetMenuItemID(menu, position), expected[position].id);
            // Grayed, disabled and checked are checked together. Only the undo item may be grayed,
            // and no item may be checked or disabled.
            EXPECT_EQ(GetMenuState(menu, position, MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED | MF_CHECKED),
                      expected[position].greyed ? MF_GRAYED : 0u);
        }
    }
}

TEST_F(MainWindowFrameTest, FileNameItemTogglesItsCheckMark) {
    EXPECT_FALSE(Surface().WithFileName());
    // A sent command carries the item id in wParam with lParam 0, as a menu choice does. Each send
    // flips the setting.
    SendMessageA(window_, WM_COMMAND, IDM_WITH_FILE_NAME, 0);
    EXPECT_TRUE(Surface().WithFileName());
    EXPECT_TRUE(GetMenuState(SettingsMenuHandle(), IDM_WITH_FILE_NAME, MF_BYCOMMAND) & MF_CHECKED);
    SendMessageA(window_, WM_COMMAND, IDM_WITH_FILE_NAME, 0);
    EXPECT_FALSE(Surface().WithFileName());
}

using DirectoryRowsTest = MainWindowTest;

TEST_F(DirectoryRowsTest, RowsAreNumberedFromOneAgainAfterClearing) {
    AddDirectoryRow("D:\\照片\\2021");
    AddDirectoryRow("D:\\a");
    // A duplicate path is accepted as a row of its own and numbered 3.
    AddDirectoryRow("D:\\a");
    ASSERT_EQ(RowCount(), 3);
    EXPECT_EQ(CellText(0, 0), "1");
    EXPECT_EQ(CellText(1, 0), "2");
    EXPECT_EQ(CellText(2, 0), "3");
    EXPECT_EQ(CellText(0, 1), "D:\\照片\\2021");
    // New rows start with an empty third column.
    EXPECT_EQ(CellText(2, 2), "");

    AddDirectoryRow("E:\\other");
    EXPECT_EQ(CellText(3, 0), "4");
    EXPECT_EQ(CellText(3, 1), "E:\\other");

    // Clearing removes all rows, and numbering restarts, as the later "1" shows.
    SendMessageA(window_, WM_COMMAND, IDM_CLEAR, 0);
    EXPECT_EQ(RowCount(), 0);
    AddDirectoryRow("F:\\x");
    EXPECT_EQ(RowCount(), 1);
    EXPECT_EQ(CellText(0, 0), "1");
}

// Rows put in together: numbered on from the rows there were, the list
// drawn once when all are in, and drawing afterwards as before.
TEST_F(DirectoryRowsTest, RowsAddedTogetherAreDrawnOnceWhenAllAreIn) {
    const HWND list = DirectoryListHandle();
    AddDirectoryRow("D:\\earlier");
    UpdateWindow(list);
    TextArray paths;
    for (int i = 0; i < 300; ++i) paths.push_back("D:\\照片\\" + std::to_string(i));

    const RedrawWatch watch(list);
    AddDirectoryRows(paths);
    // Adding 300 rows together switches redrawing off once and on once, rather than once per row.
    EXPECT_EQ(watch.Seen(), (std::vector<std::string>{"off", "on"}));

    EXPECT_EQ(CellText(0, 1), "D:\\earlier");
    ExpectRowsFrom(1, paths);
    // The view counts 301 rows: the earlier row plus the 300 just added.
    ExpectShownFromTheTop(list, 301);

    // A row added later is drawn at once: nothing holds the list any longer.
    AddDirectoryRow("D:\\later");
    EXPECT_EQ(CellText(301, 0), "302");
    EXPECT_EQ(ViewOf(list).scrollRows, 302);
    // Still two records: the single later add did not toggle redrawing.
    EXPECT_EQ(watch.Seen().size(), 2u);
}

// A hold taken inside another (a drop while rows load) must not let the list draw half-way.
TEST_F(DirectoryRowsTest, OnlyTheLastReleaseOfNestedHoldsDraws) {
    const RedrawWatch watch(DirectoryListHandle());
    {
        const RowDrawingHold outer;
        {
            const RowDrawingHold inner;
            AddDirectoryRows(TextArray{"D:\\a", "D:\\b"});
        }
        // Releasing the inner hold records nothing, because the outer hold still stands.
        EXPECT_EQ(watch.Seen(), std::vector<std::string>{"off"});
        AddDirectoryRow("D:\\c");
    }
    // Only the outer release switches redrawing back on, and by then all three rows are in.
    EXPECT_EQ(watch.Seen(), (std::vector<std::string>{"off", "on"}));
    EXPECT_EQ(ViewOf(DirectoryListHandle()).scrollRows, 3);
    EXPECT_EQ(CellText(2, 0), "3");
}

TEST_F(DirectoryRowsTest, CellsHoldTextsOfAnyLength) {
    // The path is over 3000 characters and ends in non-ASCII text, far longer than MAX_PATH or the
    // 64-character buffers used elsewhere.
    const std::wstring longPath = L"D:\\" + std::wstring(3000, L'x') + L"\\目录 \uC0AC\uC9C4";
    AddDirectoryRow(longPath);
    Surface().SetStatus(0, "ok");
    EXPECT_EQ(Surface().RowPath(0), longPath);
    EXPECT_EQ(CellText(0, 2), "ok");
    // Asking for a row that does not exist yields an empty path.
    EXPECT_EQ(Surface().RowPath(1), L"");
}

TEST_F(DirectoryRowsTest, CaptionCanBeReplaced) {
    Surface().SetCaption("进度：1/2");
    char caption[64] = {};
    GetWindowTextA(window_, caption, sizeof(caption));
    EXPECT_STREQ(caption, "进度：1/2");
}

class EscapeTest : public MainWindowTest, public testing::WithParamInterface<bool> {};

TEST_P(EscapeTest, EscapeClosesTheWindowAndEndsTheLoop) {
    // The parameter chooses where Escape is sent: true for the list, false for the window itself.
    const HWND target = GetParam() ? DirectoryListHandle() : window_;
    SendMessageA(target, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_TRUE(PumpSeeingQuit());
    EXPECT_FALSE(IsWindow(window_));
    // Once the window is destroyed, the handle the program keeps for it reads null.
    EXPECT_EQ(MainWindowHandle(), nullptr);
}

// The name generator makes the instances end in "List" and "Window".
INSTANTIATE_TEST_SUITE_P(InListOrWindow, EscapeTest, testing::Bool(),
                         [](const auto& info) { return info.param ? "List" : "Window"; });

using BatchStateTest = MainWindowTest;

TEST_F(BatchStateTest, BatchDisablesExactlyTheItemsThatStartABatchOrChangeTheRows) {
    const HMENU menu = SettingsMenuHandle();
    const UINT locked[] = {IDM_RENAME, IDM_REMOVE_EMPTY, IDM_CLEAR, IDM_LOAD, IDM_CLASSIFY};
    const UINT free[] = {IDM_WITH_FILE_NAME, IDM_CONFIG, IDM_ABOUT};
    auto grayed = [menu](UINT id) { return (GetMenuState(menu, id, MF_BYCOMMAND) & MF_GRAYED) != 0; };

    Surface().BeginBatch();
    EXPECT_TRUE(IsBatchRunning());
    for (const UINT id : locked) EXPECT_TRUE(grayed(id)) << id;
    for (const UINT id : free) EXPECT_FALSE(grayed(id)) << id;

    AddDirectoryRow("D:\\a");
    SendMessageA(window_, WM_COMMAND, IDM_CLEAR, 0);
    // The list of rows is unchanged because IDM_CLEAR is locked while the batch runs.
    EXPECT_EQ(RowCount(), 1);  // a sent command is refused as well
    SendMessageA(window_, WM_COMMAND, IDM_WITH_FILE_NAME, 0);
    // Items outside the locked set still work during a batch.
    EXPECT_TRUE(Surface().WithFileName());

    Surface().EndBatch();
    EXPECT_FALSE(IsBatchRunning());
    for (const UINT id : locked) EXPECT_FALSE(grayed(id)) << id;
    // After the batch ends, the same command clears the rows.
    SendMessageA(window_, WM_COMMAND, IDM_CLEAR, 0);
    EXPECT_EQ(RowCount(), 0);
}

TEST_F(BatchStateTest, CloseDuringABatchWaitsForItsEnd) {
    Surface().BeginBatch();
    EXPECT_FALSE(Surface().StopRequested());
    SendMessageA(window_, WM_CLOSE, 0, 0);
    // Closing during a batch only requests a stop: no quit is posted and the window stays.
    EXPECT_FALSE(PumpSeeingQuit());
    ASSERT_TRUE(IsWindow(window_));
    EXPECT_TRUE(Surface().StopRequested());

    Surface().EndBatch();
    // Ending the batch completes the deferred close, destroying the window and posting the quit.
    EXPECT_FALSE(IsWindow(window_));
    EXPECT_TRUE(PumpSeeingQuit());
}

TEST_F(BatchStateTest, CloseAfterTheBatchClosesAtOnce) {
    Surface().BeginBatch();
    Surface().EndBatch();
    SendMessageA(window_, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(window_));
    EXPECT_TRUE(PumpSeeingQuit());
}

TEST_F(BatchStateTest, ControlOperationsWithoutAWindowDoNothing) {
    DestroyWindow(window_);
    // The messages that destruction leaves queued are handled before the null checks.
    DrainMessages();
    EXPECT_EQ(MainWindowHandle(), nullptr);
    EXPECT_EQ(DirectoryListHandle(), nullptr);
    EXPECT_EQ(MainWindowSurface(), nullptr);
    AddDirectoryRow("D:\\a");
    RemoveAllRows();
    {
        const RowDrawingHold hold;
        AddDirectoryRows(TextArray{"D:\\a", "D:\\b"});
    }
    // Every row operation made without a window is expected to do nothing and raise no fault.
    EXPECT_EQ(RowCount(), 0);
}

// Watches the main window while its popup menu is tracked, and closes the
// menu as soon as the menu loop waits for the user.
struct MenuWatch {
    bool initialized = false;
    bool shown = false;
    bool ended = false;
    // The popup rectangle is in screen coordinates and is filled only when a visible menu window
    // was found.
    RECT popup{};
};

LRESULT CALLBACK WatchMenu(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data) {
    auto& watch = *reinterpret_cast<MenuWatch*>(data);
    // For WM_INITMENUPOPUP, wParam is the popup being opened, so only the settings menu counts.
    if (message == WM_INITMENUPOPUP && reinterpret_cast<HMENU>(wParam) == SettingsMenuHandle())
        watch.initialized = true;
    // WM_ENTERIDLE with MSGF_MENU reaches the owner when the menu loop waits for input, which is
    // after the popup has been shown.
    if (message == WM_ENTERIDLE && wParam == MSGF_MENU && !watch.ended) {
        // "#32768" is the system's class name for popup menu windows.
        const HWND popup = FindWindowA("#32768", nullptr);
        if (popup && IsWindowVisible(popup)) {
            watch.shown = true;
            GetWindowRect(popup, &watch.popup);
        }
        // `ended` is set even when no visible popup is found, so the waiting loop stops either
        // way. `shown` tells the two cases apart.
        watch.ended = true;
        EndMenu();
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

// This is the fallback that ends the menu if the idle message never comes.
void CALLBACK EndMenuLate(HWND, UINT, UINT_PTR, DWORD) { EndMenu(); }

TEST_F(MainWindowFrameTest, RightClickOnEmptyListSpaceOpensTheSettingsMenu) {
    MenuWatch watch;
    // The subclass data points at the local `watch`, which outlives the subclass because the
    // subclass is removed before the test returns.
    ASSERT_TRUE(SetWindowSubclass(window_, WatchMenu, 1, reinterpret_cast<DWORD_PTR>(&watch)));
    // The window is made foreground so the synthetic clicks reach it.
    SetForegroundWindow(window_);
    DrainMessages();

    POINT point{200, 300};  // no rows: all of the list below its header is empty space
    ClientToScreen(DirectoryListHandle(), &point);
    SetCursorPos(point.x, point.y);
    INPUT clicks[2] = {};
    for (INPUT& click : clicks) click.type = INPUT_MOUSE;
    clicks[0].mi.dwFlags = MOUSEEVENTF_RIGHTDOWN;
    clicks[1].mi.dwFlags = MOUSEEVENTF_RIGHTUP;
    // SendInput returns how many events it inserted, so 2 means both clicks were queued.
    ASSERT_EQ(SendInput(2, clicks, sizeof(INPUT)), 2u);

    // Should the menu loop never go idle, this timer still ends the menu so the test can fail.
    const UINT_PTR timer = SetTimer(nullptr, 0, 5000, EndMenuLate);
    const ULONGLONG deadline = GetTickCount64() + 10000;
    while (!watch.ended && GetTickCount64() < deadline) {
        // Each round waits up to 100 ms for input, then drains. The 10-second deadline is a second
        // guard behind the 5-second timer.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
        DrainMessages();
    }
    KillTimer(nullptr, timer);
    RemoveWindowSubclass(window_, WatchMenu, 1);

    EXPECT_TRUE(watch.initialized);
    EXPECT_TRUE(watch.shown);
    // The menu is expected 3 pixels right of and below the click: a click at (600, 400) puts the
    // popup's corner at (603, 403).
    EXPECT_EQ(watch.popup.left, point.x + 3);
    EXPECT_EQ(watch.popup.top, point.y + 3);
}

}  // namespace
