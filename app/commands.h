#pragma once
// The settings menu's commands: one table of item, text, batch lock and routine.
#include <span>

#include "app/main_window.h"

// Every item of the settings menu in menu order, separators included.
std::span<const MenuEntry> MenuCommands();
