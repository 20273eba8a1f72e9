#pragma once
// Start-up: the process's directory, the configuration store, the main window and its loop.
#include <windows.h>

#include <string>

#include "app/main_window.h"
#include "toolkit/text.h"

// The entry routine: prepares the process, runs the main window's message loop, returns 0.
int RunApplication(HINSTANCE instance);

// Makes the folder of the program at `executablePath` the current one and
// remembers it and the program's file name (start-up's first step).
void EnterExecutableDirectory(const std::wstring& executablePath);
// The executable's directory (no trailing backslash) and its bare file name,
// known from the start of RunApplication on, as exact texts (or their short
// forms); empty where neither exists.
const Text& ExecutableDirectory();
const Text& ExecutableFileName();

// The process's one drop target: made at start-up, destroyed by the exit routine.
void CreateDropTarget();
void DestroyDropTarget();
// Registers the drop target on the main window's list: every drop appends rows.
void RegisterDropTarget(HWND list);
// What start-up hands the main window: the menu's commands and its creation work.
MainWindowWiring ApplicationWiring();
