#pragma once
// Where the parts of a skinned frame lie, and what a point on it is: pure geometry, in window coordinates.
#include <windows.h>

// What a frame carries, from the window's style.
struct FrameParts {
    bool icon = false;      // system menu
    bool minimize = false;  // minimise button
    bool close = false;     // close button
    bool resizable = false;
};

// Sizes in device pixels (already scaled for the window's DPI).
struct FrameMetrics {
    int border = 1;
    int caption = 24;
    int button = 32;
    int iconSize = 16;
};

struct FrameLayout {
    RECT window{};  // 0, 0, width, height
    RECT client{};
    RECT caption{};  // the band between the borders
    RECT icon{};
    RECT text{};
    RECT minimize{};  // empty when the frame has none
    RECT close{};
};

FrameParts PartsOfStyle(DWORD style);
FrameLayout LayOutFrame(int width, int height, const FrameMetrics& metrics, const FrameParts& parts);
// The WM_NCHITTEST answer for `point` (window coordinates).
LRESULT HitTestFrame(const FrameLayout& layout, POINT point, bool resizable);
