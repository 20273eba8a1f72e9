#pragma once
// Holding a window's drawing while many changes go in, then drawing once.
#include <windows.h>

// Under Wine a report list redraws at every inserted row, ~10 ms each; with
// drawing held, a thousand rows go in at once. Drawing comes back, and the
// window is drawn anew, when the hold ends.
class RedrawHold {
public:
    explicit RedrawHold(HWND window) : window_(window) {
        if (window_) SendMessageA(window_, WM_SETREDRAW, FALSE, 0);
    }
    ~RedrawHold() {
        if (!window_ || !IsWindow(window_)) return;
        SendMessageA(window_, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(window_, nullptr, TRUE);
    }
    RedrawHold(const RedrawHold&) = delete;
    RedrawHold& operator=(const RedrawHold&) = delete;

private:
    HWND window_;
};
