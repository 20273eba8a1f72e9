#pragma once
// Drawing the skinned parts of windows with the colours and sizes of a look.
#include <windows.h>

#include "skinlib/frame_layout.h"
#include "skinlib/skin_format.h"

// What a frame shows besides the look: active or not, the button under the
// mouse and the one held down (HTCLOSE, HTMINBUTTON or 0).
struct FrameState {
    bool active = true;
    LRESULT hot = 0;
    LRESULT pressed = 0;
};

// A skin size scaled to the window's dots per inch.
int ScaleForWindow(HWND window, int pixels);
FrameMetrics MetricsOfWindow(HWND window, const SkinLook& look);
FrameLayout LayoutOfWindow(HWND window, const SkinLook& look);

void PaintFrame(HWND window, const SkinLook& look, const FrameState& state);
void PaintHeader(HWND header, HDC dc, const SkinLook& look);
void PaintProgress(HWND bar, HDC dc, const SkinLook& look);
void PaintPushButton(HWND button, HDC dc, const SkinLook& look, bool hot);
// The edit box's edge, over what the system drew there.
void PaintEditEdge(HWND edit, const SkinLook& look);
