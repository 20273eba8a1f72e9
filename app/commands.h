#pragma once
// The settings menu's commands: one table of item, text, batch lock and routine.
#include <span>

#include "toolkit/text.h"
#include "windows/main_window.h"

// Every item of the settings menu in menu order, separators included.
std::span<const MenuEntry> MenuCommands();
// The page "关于" opens: the one the build puts beside the program, which
// ships with it; empty while the program's folder is unknown.
Text AboutPagePath();
