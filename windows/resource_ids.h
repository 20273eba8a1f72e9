#pragma once
// Resource ids shared by the resource scripts and the code that loads them.

// The program's icon; the lowest icon id, so it is the one Explorer shows for the file.
#define IDI_SORVANE 1

// The ten skins, numbers 1 to 10 at IDR_SKIN_FIRST + number - 1, and the skin library's image.
#define IDR_SKIN_FIRST 201
#define IDR_SKIN_LIBRARY 220
