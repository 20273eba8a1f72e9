#pragma once
// Start-up: the process's directory, the configuration store, the main window and its loop.
#include <windows.h>

#include "toolkit/text.h"
#include "windows/main_window.h"

// The entry routine: prepares the process, runs the main window's message loop, returns 0.
int RunApplication(HINSTANCE instance);

// The process's one drop target: made at start-up, destroyed by the exit routine.
void CreateDropTarget();
void DestroyDropTarget();
// Registers the drop target on the main window's list: every drop appends rows.
void RegisterDropTarget(HWND list);
// What start-up hands the main window: the menu's commands and its creation work.
MainWindowWiring ApplicationWiring();
