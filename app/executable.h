#pragma once
// The program's own file: where it lies and what it is called.
#include <string>

#include "toolkit/text.h"

// The program's own path as the system knows it; wide, so no character is lost.
std::wstring ExecutablePath();
// Makes the folder of the program at `executablePath` the current one and
// remembers it (start-up's first step).
void EnterExecutableDirectory(const std::wstring& executablePath);
// The executable's directory (no trailing backslash), known from the start of
// RunApplication on, as an exact text (or its short form); empty where
// neither exists.
const Text& ExecutableDirectory();
