// Where the parts of a skinned frame lie, and what a point on it is: pure geometry, in window coordinates.
#include "skinlib/frame_layout.h"

#include <algorithm>

namespace {

// Rectangles are half-open: the right and bottom edges lie outside. So adjacent rectangles never
// both claim a point, and an empty rectangle contains nothing.
bool Inside(const RECT& rect, POINT point) {
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

// Which resize edge or corner a border point is on; corners reach as far as the caption is high.
LRESULT ResizeEdge(const FrameLayout& layout, POINT point, int corner) {
    const bool left = point.x < layout.client.left, right = point.x >= layout.client.right;
    const bool top = point.y < layout.caption.top, bottom = point.y >= layout.client.bottom;
    const bool nearLeft = point.x < corner, nearRight = point.x >= layout.window.right - corner;
    const bool nearTop = point.y < corner, nearBottom = point.y >= layout.window.bottom - corner;
    // A point in the top band near the left end, or in the left border near the top, is the
    // top-left corner. With border 4 and caption bottom 28, the point (2, 20) gives HTTOPLEFT.
    if ((top && nearLeft) || (left && nearTop)) return HTTOPLEFT;
    if ((top && nearRight) || (right && nearTop)) return HTTOPRIGHT;
    if ((bottom && nearLeft) || (left && nearBottom)) return HTBOTTOMLEFT;
    if ((bottom && nearRight) || (right && nearBottom)) return HTBOTTOMRIGHT;
    if (top) return HTTOP;
    if (bottom) return HTBOTTOM;
    // The point is in neither the top nor the bottom band, so it lies in a side border.
    return left ? HTLEFT : HTRIGHT;
}

}  // namespace

FrameParts PartsOfStyle(DWORD style) {
    const bool menu = (style & WS_SYSMENU) != 0;
    // The minimize value needs both WS_SYSMENU and WS_MINIMIZEBOX. Two values follow WS_SYSMENU
    // alone, and the last follows WS_THICKFRAME.
    return {menu, menu && (style & WS_MINIMIZEBOX), menu, (style & WS_THICKFRAME) != 0};
}

FrameLayout LayOutFrame(int width, int height, const FrameMetrics& metrics, const FrameParts& parts) {
    FrameLayout layout;
    const int border = metrics.border;
    layout.window = {0, 0, width, height};
    // The clamps keep rectangles from inverting in a small window. Width 6 with border 4 gives a
    // caption from 4 to 4, which is empty.
    layout.caption = {border, border, std::max(border, width - border), std::min(height, border + metrics.caption)};
    layout.client = {border, layout.caption.bottom, std::max(border, width - border),
                     std::max<LONG>(layout.caption.bottom, height - border)};
    // Buttons fill the band's height, from its right end leftwards.
    LONG right = layout.caption.right;
    if (parts.close) {
        layout.close = {std::max(layout.caption.left, right - metrics.button), layout.caption.top, right,
                        layout.caption.bottom};
        right = layout.close.left;
    }
    if (parts.minimize) {
        layout.minimize = {std::max(layout.caption.left, right - metrics.button), layout.caption.top, right,
                           layout.caption.bottom};
        right = layout.minimize.left;
    }
    // Centres the icon vertically: a caption of 24 and an icon of 16 give a pad of 4.
    const int pad = (metrics.caption - metrics.iconSize) / 2;
    LONG textLeft = layout.caption.left + std::max(pad, 4);
    if (parts.icon) {
        const LONG top = layout.caption.top + pad;
        layout.icon = {textLeft, top, textLeft + metrics.iconSize, top + metrics.iconSize};
        textLeft = layout.icon.right + std::max(pad, 4);
    }
    // The text starts no further right than the buttons, so its width never goes negative.
    layout.text = {std::min(textLeft, right), layout.caption.top, right, layout.caption.bottom};
    return layout;
}

LRESULT HitTestFrame(const FrameLayout& layout, POINT point, bool resizable) {
    if (!Inside(layout.window, point)) return HTNOWHERE;
    // Order matters: the client area is tested first, then the buttons and the icon. They lie
    // inside the caption and must win over it.
    if (Inside(layout.client, point)) return HTCLIENT;
    if (Inside(layout.close, point)) return HTCLOSE;
    if (Inside(layout.minimize, point)) return HTMINBUTTON;
    if (Inside(layout.icon, point)) return HTSYSMENU;
    if (Inside(layout.caption, point)) return HTCAPTION;
    return resizable ? ResizeEdge(layout, point, layout.caption.bottom) : HTBORDER;
}
