/*
 * Observes a list view from outside. RedrawWatch subclasses the list to log its redraw switches
 * and full clears. ViewOf and PathCellDrawn read its row counts and painted pixels. The Expect
 * helpers combine these with CellText into gtest checks on the main list's rows and scroll state.
 */
#include "tests/support/list_drawing.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>

#include "tests/support/list_cells.h"
#include "windows/main_window.h"

namespace {

constexpr UINT_PTR kWatchId = 0x5244;  // "RD"
constexpr int kPathColumn = 1;

}  // namespace

RedrawWatch::RedrawWatch(HWND list) : list_(list) {
    // The watch passes itself as the subclass's reference data, so it must outlive every message
    // the list gets while subclassed. The destructor removes the subclass with the same procedure
    // and id.
    SetWindowSubclass(list_, Procedure, kWatchId, reinterpret_cast<DWORD_PTR>(this));
}

RedrawWatch::~RedrawWatch() { RemoveWindowSubclass(list_, Procedure, kWatchId); }

LRESULT CALLBACK RedrawWatch::Procedure(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                        DWORD_PTR self) {
    auto& seen = reinterpret_cast<RedrawWatch*>(self)->seen_;
    // Messages are only noted, then passed on unchanged, so the list behaves as it would without
    // the watch.
    if (message == WM_SETREDRAW) seen.emplace_back(wParam ? "on" : "off");
    if (message == LVM_DELETEALLITEMS) seen.emplace_back("removed");
    return DefSubclassProc(list, message, wParam, lParam);
}

ListView ViewOf(HWND list) {
    SCROLLINFO scroll{};
    scroll.cbSize = sizeof(scroll);
    scroll.fMask = SIF_RANGE;
    GetScrollInfo(list, SB_VERT, &scroll);
    // scrollRows is the span of the vertical bar's range: with nMin 0 and nMax 49 it is 50.
    return {static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)),
            static_cast<int>(SendMessageA(list, LVM_GETTOPINDEX, 0, 0)),
            static_cast<int>(SendMessageA(list, LVM_GETCOUNTPERPAGE, 0, 0)), scroll.nMax - scroll.nMin + 1};
}

bool PathCellDrawn(HWND list, int row) {
    // Any pending paint is done first, so the pixels read are the list's current drawing.
    UpdateWindow(list);
    RECT cell{};
    // On input, LVM_GETSUBITEMRECT takes the subitem in top and the part wanted in left; it
    // overwrites both with the rectangle.
    cell.top = kPathColumn;
    cell.left = LVIR_LABEL;
    if (!SendMessageA(list, LVM_GETSUBITEMRECT, row, reinterpret_cast<LPARAM>(&cell))) return false;
    const HDC dc = GetDC(list);
    const COLORREF background = static_cast<COLORREF>(SendMessageA(list, LVM_GETTEXTBKCOLOR, 0, 0));
    bool drawn = false;
    // The scan stops at the first pixel that differs from the text background. An empty cell, or
    // one whose pixels read as CLR_INVALID, gives false.
    for (int y = cell.top; y < cell.bottom && !drawn; ++y)
        for (int x = cell.left; x < cell.right && !drawn; ++x) {
            const COLORREF pixel = GetPixel(dc, x, y);
            drawn = pixel != CLR_INVALID && pixel != background;
        }
    ReleaseDC(list, dc);
    return drawn;
}

void ExpectRowsFrom(int first, const TextArray& paths) {
    ASSERT_EQ(RowCount(), first + static_cast<int>(paths.size()));
    for (int row = first; row < RowCount(); ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(CellText(row, 0), std::to_string(row + 1));
        EXPECT_EQ(CellText(row, 1), paths[row - first]);
        EXPECT_EQ(CellText(row, 2), "");
    }
}

void ExpectShownFromTheTop(HWND list, int rows) {
    const ListView view = ViewOf(list);
    EXPECT_EQ(view.rows, rows);
    EXPECT_EQ(view.top, 0);
    EXPECT_GT(view.perPage, 0);
    EXPECT_EQ(view.scrollRows, rows);
    // The last row fully in view has index perPage - 1. Its path being drawn shows that the list
    // painted rows down to the bottom of the view.
    EXPECT_TRUE(PathCellDrawn(list, view.perPage - 1));
}
