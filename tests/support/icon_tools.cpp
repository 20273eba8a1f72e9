// Icons compared by what they draw, and the check that a window class shows the program's icon.
#include "tests/support/icon_tools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "windows/resource_ids.h"

namespace {

// Pixels the icon leaves transparent keep this value, so two icons compare equal only when their
// transparent areas match as well.
constexpr uint32_t kBackground = 0xFF00FF;  // a colour the program's icon does not use

}  // namespace

// Draws into a 32-bit top-down DIB section of side by side pixels, so the pixel at column x of row
// y sits at index y * side + x; at side 32 the result has 1024 entries. Pixels are copied only
// after DrawIconEx succeeds and GdiFlush has pushed pending GDI drawing into the bits. A failed
// DC, bitmap or draw gives an empty result.
std::vector<uint32_t> IconPixels(HICON icon, int side) {
    if (!icon) return {};
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = side;
    info.bmiHeader.biHeight = -side;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const HDC dc = CreateCompatibleDC(nullptr);
    const HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    std::vector<uint32_t> pixels;
    if (dc && bitmap) {
        const HGDIOBJ old = SelectObject(dc, bitmap);
        auto* const first = static_cast<uint32_t*>(bits);
        // The background is set before drawing, so the result depends on the icon alone and not on
        // what the new section held.
        std::fill(first, first + side * side, kBackground);
        if (DrawIconEx(dc, 0, 0, icon, side, side, 0, nullptr, DI_NORMAL)) {
            GdiFlush();
            pixels.assign(first, first + side * side);
        }
        // The old object is selected back before the bitmap is deleted, since GDI can't delete a
        // bitmap still selected into a DC.
        SelectObject(dc, old);
    }
    if (bitmap) DeleteObject(bitmap);
    if (dc) DeleteDC(dc);
    return pixels;
}

// GetIconInfo hands back bitmaps the caller owns, so both are deleted here. A monochrome icon has
// no colour bitmap, and its width is then read from the mask.
int IconWidth(HICON icon) {
    ICONINFO info{};
    if (!icon || !GetIconInfo(icon, &info)) return 0;
    BITMAP bitmap{};
    GetObjectA(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof(bitmap), &bitmap);
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
    return bitmap.bmWidth;
}

// For the class's big and small icon in turn, it checks that the icon is there and as wide as the
// system metric, that it draws the same pixels as IDI_SORVANE loaded at that size, and that it
// differs from the stock application icon.
void ExpectProgramIcons(HWND window) {
    // The test programs carry the program's icon resource too.
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    for (const auto& [classIndex, metric] : {std::pair{GCLP_HICON, SM_CXICON}, std::pair{GCLP_HICONSM, SM_CXSMICON}}) {
        SCOPED_TRACE(metric == SM_CXICON ? "big icon" : "small icon");
        const int side = GetSystemMetrics(metric);
        const auto icon = reinterpret_cast<HICON>(GetClassLongPtrA(window, classIndex));
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(IconWidth(icon), side);
        const auto ours =
            static_cast<HICON>(LoadImageA(instance, MAKEINTRESOURCEA(IDI_SORVANE), IMAGE_ICON, side, side, 0));
        const std::vector<uint32_t> expected = IconPixels(ours, side);
        if (ours) DestroyIcon(ours);
        // If the resource could not be drawn, a failed draw of the class icon would also be empty
        // and the two would compare equal, so the check stops here.
        ASSERT_FALSE(expected.empty());
        const std::vector<uint32_t> pixels = IconPixels(icon, side);
        EXPECT_EQ(pixels, expected);
        EXPECT_NE(pixels, IconPixels(LoadIconA(nullptr, IDI_APPLICATION), side));
    }
}
