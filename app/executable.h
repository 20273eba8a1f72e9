#pragma once
// The program's own file: where it lies and what it is called.
#include <string>

#include "toolkit/text.h"

// The program's own path as the system knows it; wide, so no character is lost.
std::wstring ExecutablePath();
// Makes the folder of the program at `executablePath` the current one and
// remembers it and the program's file name (start-up's first step).
void EnterExecutableDirectory(const std::wstring& executablePath);
// The executable's directory (no trailing backslash) and its bare file name,
// known from the start of RunApplication on, as exact texts (or their short
// forms); empty where neither exists.
const Text& ExecutableDirectory();
const Text& ExecutableFileName();
