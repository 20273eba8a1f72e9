// Drawing the skinned parts of windows with the colours and sizes of a look.
#include "skinlib/paint.h"

#include <commctrl.h>

#include <algorithm>
#include <string>

#include "toolkit/handle.h"
#include "toolkit/lookup.h"

namespace {

// The window's own device context, released with it.
class WindowDc {
public:
    // GetWindowDC covers the whole window, borders and caption included, with its origin at the
    // window's top-left corner. dc_ may be null, and the destructor releases only a DC that was
    // actually obtained.
    explicit WindowDc(HWND window) : window_(window), dc_(GetWindowDC(window)) {}
    ~WindowDc() {
        if (dc_) ReleaseDC(window_, dc_);
    }
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;
    HDC get() const { return dc_; }

private:
    HWND window_;
    HDC dc_;
};

// Selects an object into a DC for the guard's lifetime.
class Selection {
public:
    // Keeps what SelectObject returned so that the destructor can select it back. Guards declared
    // later in a scope are destroyed first, so nested selections unwind in reverse order.
    Selection(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
    ~Selection() { SelectObject(dc_, previous_); }
    Selection(const Selection&) = delete;
    Selection& operator=(const Selection&) = delete;

private:
    HDC dc_;
    HGDIOBJ previous_;
};

void Fill(HDC dc, const RECT& rect, COLORREF colour) {
    const GdiObject brush(CreateSolidBrush(colour));
    FillRect(dc, &rect, static_cast<HBRUSH>(brush.get()));
}

// A frame `width` pixels wide along the inside of `rect`.
void Outline(HDC dc, RECT rect, int width, COLORREF colour) {
    const GdiObject brush(CreateSolidBrush(colour));
    // Each FrameRect draws a one-pixel ring, and the rect then shrinks by one pixel on every side.
    // A width of 2 gives two nested rings, and a width of 0 draws nothing.
    for (int i = 0; i < width; ++i) {
        FrameRect(dc, &rect, static_cast<HBRUSH>(brush.get()));
        InflateRect(&rect, -1, -1);
    }
}

// Windows before 10 have no DPI per window: theirs is the system's, 96 for the programs we skin.
UINT DpiOfWindow(HWND window) {
    // The local static is set on the first call, so the routine is looked up only once. Where it
    // is absent, or answers 0, the result is 96, the unscaled size.
    static const auto getDpi = LookUpRoutine<UINT(WINAPI*)(HWND)>("user32.dll", "GetDpiForWindow");
    const UINT dpi = getDpi ? getDpi(window) : 0;
    return dpi ? dpi : 96;
}

GdiObject CaptionFont(HWND window, const SkinLook& look) {
    LOGFONTW font{};
    // A negative lfHeight asks for that character height rather than a cell height. The skin's
    // size is scaled first, so 12 at 144 DPI becomes -18.
    font.lfHeight = -ScaleForWindow(window, look.Metric(SkinMetric::FontHeight));
    font.lfWeight = look.Metric(SkinMetric::FontWeight);
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfQuality = CLEARTYPE_QUALITY;
    // An empty fontFace leaves lfFaceName all zero, so the system chooses the face. ReadSkin
    // accepts at most 31 units, so the last of the 32 characters stays zero and ends the name.
    std::copy(look.fontFace.begin(), look.fontFace.end(), font.lfFaceName);
    return GdiObject(CreateFontIndirectW(&font));
}

std::wstring WindowText(HWND window) {
    // One extra unit holds the zero that GetWindowTextW writes. The resize then keeps only the
    // units it reports as copied, so the string has no trailing zero and is shorter if the text
    // shrank between the two calls.
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

HICON SmallIcon(HWND window) {
    // Tries the window's small icon, then the class's small icon, then the big ones in the same
    // order. The result is null when none is set, and then the caption draws no icon.
    auto icon = reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, ICON_SMALL, 0));
    if (!icon) icon = reinterpret_cast<HICON>(GetClassLongPtrW(window, GCLP_HICONSM));
    if (!icon) icon = reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, ICON_BIG, 0));
    if (!icon) icon = reinterpret_cast<HICON>(GetClassLongPtrW(window, GCLP_HICON));
    return icon;
}

// Minimise: a bar; close: a cross. Drawn in the caption text colour, centred in `rect`.
void PaintGlyph(HDC dc, const RECT& rect, LRESULT button, COLORREF colour, int size, int thickness) {
    const GdiObject pen(CreatePen(PS_SOLID, thickness, colour));
    const Selection selected(dc, pen.get());
    const int cx = (rect.left + rect.right) / 2, cy = (rect.top + rect.bottom) / 2, half = size / 2;
    if (button == HTCLOSE) {
        // LineTo leaves out its end point, hence the +1. With size 10, half is 5 and the first
        // diagonal covers cx-5 to cx+5 exactly; the second diagonal runs the other way with the
        // same reach.
        MoveToEx(dc, cx - half, cy - half, nullptr);
        LineTo(dc, cx + half + 1, cy + half + 1);
        MoveToEx(dc, cx + half, cy - half, nullptr);
        LineTo(dc, cx - half - 1, cy + half + 1);
    } else {
        // The bar sits below the centre, at cy + half/2, which is 2 pixels down for size 10, and
        // it spans the same width as the cross.
        MoveToEx(dc, cx - half, cy + half / 2, nullptr);
        LineTo(dc, cx + half + 1, cy + half / 2);
    }
}

void PaintCaptionButton(HDC dc, const RECT& rect, LRESULT button, const SkinLook& look, const FrameState& state,
                        COLORREF glyph, HWND window) {
    // When the layout has no such button its rect is empty, and nothing is drawn.
    if (IsRectEmpty(&rect)) return;
    // Pressed takes precedence over hot. With neither, nothing is filled, and the caption colour
    // already in the bitmap shows behind the glyph.
    if (state.pressed == button)
        Fill(dc, rect, look.Colour(SkinColour::ButtonPressed));
    else if (state.hot == button)
        Fill(dc, rect, look.Colour(button == HTCLOSE ? SkinColour::CloseHover : SkinColour::ButtonHover));
    // The glyph size of 10 and pen width of 1 are 96-DPI values, scaled like the skin's own sizes.
    PaintGlyph(dc, rect, button, glyph, ScaleForWindow(window, 10), ScaleForWindow(window, 1));
}

// The caption band, composed off screen so the text never flickers.
void PaintCaption(HWND window, HDC target, const FrameLayout& layout, const SkinLook& look, const FrameState& state) {
    const RECT band = layout.caption;
    const int width = band.right - band.left, height = band.bottom - band.top;
    // An empty or inverted band would ask for a bitmap with no pixels, so nothing is drawn.
    if (width <= 0 || height <= 0) return;
    const MemoryDc dc(CreateCompatibleDC(target));
    const GdiObject bitmap(CreateCompatibleBitmap(target, width, height));
    const Selection selectedBitmap(dc.get(), bitmap.get());
    // Shifts the origin so that the steps below draw in window coordinates yet land in the bitmap:
    // with the band at (1, 1), window point (1, 1) becomes bitmap pixel (0, 0).
    SetViewportOrgEx(dc.get(), -band.left, -band.top, nullptr);
    Fill(dc.get(), band, look.Colour(state.active ? SkinColour::Caption : SkinColour::CaptionInactive));
    const COLORREF text = look.Colour(state.active ? SkinColour::CaptionText : SkinColour::CaptionTextInactive);
    // DrawIconEx stretches whichever icon SmallIcon found to the size of the icon rect.
    if (!IsRectEmpty(&layout.icon)) {
        if (const HICON icon = SmallIcon(window))
            DrawIconEx(dc.get(), layout.icon.left, layout.icon.top, icon, layout.icon.right - layout.icon.left,
                       layout.icon.bottom - layout.icon.top, 0, nullptr, DI_NORMAL);
    }
    const GdiObject font = CaptionFont(window, look);
    // This guard is declared after the bitmap's, so it is destroyed first and the old font is
    // restored before the bitmap is deselected.
    const Selection selectedFont(dc.get(), font.get());
    SetBkMode(dc.get(), TRANSPARENT);
    SetTextColor(dc.get(), text);
    RECT textRect = layout.text;
    const std::wstring caption = WindowText(window);
    DrawTextW(dc.get(), caption.c_str(), static_cast<int>(caption.size()), &textRect,
              DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_END_ELLIPSIS | DT_NOPREFIX);
    PaintCaptionButton(dc.get(), layout.minimize, HTMINBUTTON, look, state, text, window);
    PaintCaptionButton(dc.get(), layout.close, HTCLOSE, look, state, text, window);
    // The origin goes back to 0, 0 so that BitBlt's source point (0, 0) means the bitmap's corner,
    // not a window point.
    SetViewportOrgEx(dc.get(), 0, 0, nullptr);
    BitBlt(target, band.left, band.top, width, height, dc.get(), 0, 0, SRCCOPY);
}

}  // namespace

// MulDiv rounds to the nearest value: 24 at 144 DPI gives 36, and 1 at 120 DPI gives 1.
int ScaleForWindow(HWND window, int pixels) { return MulDiv(pixels, static_cast<int>(DpiOfWindow(window)), 96); }

FrameMetrics MetricsOfWindow(HWND window, const SkinLook& look) {
    // The braced values fill FrameMetrics in declaration order: border, caption, button, iconSize.
    // Reordering either side would swap sizes.
    return {ScaleForWindow(window, look.Metric(SkinMetric::BorderWidth)),
            ScaleForWindow(window, look.Metric(SkinMetric::CaptionHeight)),
            ScaleForWindow(window, look.Metric(SkinMetric::ButtonWidth)), ScaleForWindow(window, 16)};
}

FrameLayout LayoutOfWindow(HWND window, const SkinLook& look) {
    RECT bounds{};
    // Only the window's size is used, so the layout starts at (0, 0), the same origin the window
    // DC has.
    GetWindowRect(window, &bounds);
    return LayOutFrame(bounds.right - bounds.left, bounds.bottom - bounds.top, MetricsOfWindow(window, look),
                       PartsOfStyle(static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE))));
}

void PaintFrame(HWND window, const SkinLook& look, const FrameState& state) {
    const WindowDc dc(window);
    // Without a DC nothing can be drawn, so the layout is not even worked out.
    if (!dc.get()) return;
    const FrameLayout layout = LayoutOfWindow(window, look);
    // The borders: everything outside the caption band and the client area.
    const COLORREF border = look.Colour(SkinColour::Border);
    const RECT& w = layout.window;
    const RECT& c = layout.client;
    // Four strips: one across the top above the caption, one down each side beside the client area
    // starting at the caption's top, and one beneath the client area. The caption is painted
    // afterwards, over any overlap.
    const RECT parts[] = {{w.left, w.top, w.right, layout.caption.top},
                          {w.left, layout.caption.top, c.left, w.bottom},
                          {c.right, layout.caption.top, w.right, w.bottom},
                          {c.left, c.bottom, c.right, w.bottom}};
    for (const RECT& part : parts)
        if (!IsRectEmpty(&part)) Fill(dc.get(), part, border);
    PaintCaption(window, dc.get(), layout, look, state);
}

void PaintHeader(HWND header, HDC dc, const SkinLook& look) {
    RECT client{};
    GetClientRect(header, &client);
    Fill(dc, client, look.Colour(SkinColour::HeaderBack));
    const auto font = reinterpret_cast<HFONT>(SendMessageW(header, WM_GETFONT, 0, 0));
    // A header with no font set answers null to WM_GETFONT, and then the stock GUI font is used.
    const Selection selectedFont(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, look.Colour(SkinColour::HeaderText));
    const COLORREF line = look.Colour(SkinColour::HeaderLine);
    const int count = static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        RECT item{};
        SendMessageW(header, HDM_GETITEMRECT, i, reinterpret_cast<LPARAM>(&item));
        // Item texts longer than 255 units come back cut to fit this buffer.
        wchar_t text[256] = {};
        HDITEMW query{};
        query.mask = HDI_TEXT;
        query.pszText = text;
        query.cchTextMax = static_cast<int>(std::size(text));
        SendMessageW(header, HDM_GETITEMW, i, reinterpret_cast<LPARAM>(&query));
        // The text is inset 6 pixels on each side. The 1-pixel separator at the item's right edge
        // stops 3 pixels short of the top and the bottom.
        RECT textRect{item.left + 6, item.top, item.right - 6, item.bottom};
        DrawTextW(dc, text, -1, &textRect, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_END_ELLIPSIS | DT_NOPREFIX);
        Fill(dc, {item.right - 1, item.top + 3, item.right, item.bottom - 3}, line);
    }
    Fill(dc, {client.left, client.bottom - 1, client.right, client.bottom}, line);
}

void PaintProgress(HWND bar, HDC dc, const SkinLook& look) {
    RECT client{};
    GetClientRect(bar, &client);
    Fill(dc, client, look.Colour(SkinColour::ProgressTrack));
    PBRANGE range{};
    SendMessageW(bar, PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range));
    const int position = static_cast<int>(SendMessageW(bar, PBM_GETPOS, 0, 0));
    // An empty or reversed range leaves only the track, and it keeps the divisor below from being
    // zero or negative.
    if (range.iHigh <= range.iLow) return;
    const int width = client.right - client.left, height = client.bottom - client.top;
    // Clamping keeps the fill inside the bar. For a range of 0 to 100 and a width of 200, position
    // 40 fills 80 pixels and position 150 fills all 200.
    const int filled =
        MulDiv(std::clamp(position, range.iLow, range.iHigh) - range.iLow, width, range.iHigh - range.iLow);
    const COLORREF fill = look.Colour(SkinColour::ProgressFill);
    if (GetWindowLongPtrW(bar, GWL_STYLE) & PBS_SMOOTH) {
        Fill(dc, {client.left, client.top, client.left + filled, client.bottom}, fill);
        return;
    }
    // Blocks, as the bar's block display asks; the last one may be cut.
    const int block = std::max(2, height * 2 / 3), gap = std::max(1, height / 7);
    for (int x = client.left; x < client.left + filled; x += block + gap)
        Fill(dc, {x, client.top + 1, std::min<LONG>(x + block, client.left + filled), client.bottom - 1}, fill);
}

void PaintPushButton(HWND button, HDC dc, const SkinLook& look, bool hot) {
    RECT client{};
    GetClientRect(button, &client);
    const auto state = static_cast<UINT>(SendMessageW(button, BM_GETSTATE, 0, 0));
    const bool pushed = state & BST_PUSHED;
    const bool enabled = IsWindowEnabled(button);
    COLORREF face = look.Colour(SkinColour::ButtonFace);
    if (pushed)
        face = look.Colour(SkinColour::ButtonPressed);
    else if (hot)
        face = look.Colour(SkinColour::ButtonHover);
    Fill(dc, client, face);
    // A focused button gets a 2-pixel border, an unfocused one a 1-pixel border.
    Outline(dc, client, (state & BST_FOCUS) ? 2 : 1, look.Colour(SkinColour::ButtonBorder));
    const auto font = reinterpret_cast<HFONT>(SendMessageW(button, WM_GETFONT, 0, 0));
    const Selection selectedFont(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    // Pushed or hot buttons draw their text in the caption text colour. Disabled buttons draw it
    // in the border colour, whatever their state.
    SetTextColor(dc, enabled ? look.Colour(pushed || hot ? SkinColour::CaptionText : SkinColour::ButtonText)
                             : look.Colour(SkinColour::ButtonBorder));
    const std::wstring text = WindowText(button);
    RECT textRect = client;
    // While the button is pushed, its text shifts one pixel right and down.
    if (pushed) OffsetRect(&textRect, 1, 1);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &textRect, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
}

void PaintEditEdge(HWND edit, const SkinLook& look) {
    const LONG_PTR style = GetWindowLongPtrW(edit, GWL_STYLE);
    const LONG_PTR exStyle = GetWindowLongPtrW(edit, GWL_EXSTYLE);
    // WS_EX_CLIENTEDGE gives an edge of 2 pixels and WS_BORDER an edge of 1. With neither, the
    // function returns before taking a DC.
    const int edge = (exStyle & WS_EX_CLIENTEDGE) ? 2 : (style & WS_BORDER) ? 1 : 0;
    if (edge == 0) return;
    const WindowDc dc(edit);
    RECT bounds{};
    GetWindowRect(edit, &bounds);
    // GetWindowRect answers in screen coordinates. Moving the rect to (0, 0) matches the window
    // DC's origin.
    OffsetRect(&bounds, -bounds.left, -bounds.top);
    Outline(dc.get(), bounds, 1, look.Colour(SkinColour::EditBorder));
    InflateRect(&bounds, -1, -1);
    // Paints the remaining edge-1 rings over the system's edge in the edit background colour: one
    // ring for a client edge, none for WS_BORDER.
    Outline(dc.get(), bounds, edge - 1, look.Colour(SkinColour::EditBack));
}
