#pragma once
// Icons compared by what they draw, and the check that a window class shows the program's icon.
#include <windows.h>

#include <cstdint>
#include <vector>

// The icon drawn at `side` x `side` over a fixed background, as 0xAARRGGBB pixels; empty when nothing could be drawn.
std::vector<uint32_t> IconPixels(HICON icon, int side);
// The width of the icon's image; 0 for no icon.
int IconWidth(HICON icon);
// Expects the class of `window` to carry the program's icon at the system's big and small sizes.
void ExpectProgramIcons(HWND window);
