#pragma once
// What a list view draws, seen from outside: drawing switched off and on, its rows, its top.
#include <windows.h>

#include <string>
#include <vector>

#include "toolkit/text.h"

// Records, in order, what reaches `list` while it lives of its drawing
// switched "off" and "on" (WM_SETREDRAW) and of all its rows "removed".
class RedrawWatch {
public:
    explicit RedrawWatch(HWND list);
    ~RedrawWatch();
    RedrawWatch(const RedrawWatch&) = delete;
    RedrawWatch& operator=(const RedrawWatch&) = delete;

    const std::vector<std::string>& Seen() const { return seen_; }

private:
    static LRESULT CALLBACK Procedure(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self);
    HWND list_;
    std::vector<std::string> seen_;
};

// The list's rows as it shows them: how many, the top one in view, how many
// fit in view, and the rows its scroll bar spans (kept up to date only while
// the list draws).
struct ListView {
    int rows;
    int top;
    int perPage;
    int scrollRows;
};
ListView ViewOf(HWND list);

// True when something is drawn in the path cell of `row` once the list has painted.
bool PathCellDrawn(HWND list, int row);

// Expects the program's list to end with `paths`, in order from row `first`,
// numbered on from `first` + 1, their status empty.
void ExpectRowsFrom(int first, const TextArray& paths);
// Expects `list` to show its `rows` rows from the top: the scroll bar spans
// them all, and the path of the last row in view is drawn.
void ExpectShownFromTheTop(HWND list, int rows);
