#pragma once
// Skin set-up: the ten embedded skins, our skin library found or written out, and the skin handed to it.
#include <span>

#include "toolkit/text.h"

using SkinBytes = std::span<const unsigned char>;

// The skin number last selected; 0 before any.
int CurrentSkinNumber();
// Makes `number` the current skin and applies it; returns the current number.
int SelectSkin(int number);
// Attaches skin `number` and records it under "皮肤序号".
void ApplySkin(int number);
// Makes sure the library can be found, then hands it `skin` for every window of this thread.
// A library that can't be loaded, or lacks a routine, ends the process after an error box.
void AttachSkin(SkinBytes skin);

// The embedded skin of `number` (1 to 10); empty for any other number.
SkinBytes SkinData(int number);
// The embedded image of SkinH_EL.dll.
SkinBytes SkinLibraryImage();
// Unless a file SkinH_EL.dll lies in `programDirectory`, writes the library
// image to SkinH_EL.dll in `systemDirectory`, replacing a file of that name.
void EnsureSkinLibrary(const Text& programDirectory, const Text& systemDirectory);
// The message of the error box for a library that can't be loaded (empty `routine`) or a missing routine.
Text SkinFailureMessage(const Text& routine);
