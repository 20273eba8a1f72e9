#pragma once
// The settings menu's commands: one table of item, text, batch lock and routine.
#include <span>

#include "toolkit/text.h"
#include "windows/main_window.h"

// Ids of the settings menu's items, in menu order.
enum MenuCommand : UINT {
    IDM_RENAME = 101,
    IDM_REMOVE_EMPTY,
    IDM_CLEAR,
    IDM_WITH_FILE_NAME,
    IDM_LOAD,
    IDM_CLASSIFY,
    IDM_CONFIG,
    IDM_ABOUT,
    IDM_UNDO,
    IDM_SHOW_JOURNAL,
    IDM_PREVIEW,
};

// Every item of the settings menu in menu order, separators included.
std::span<const MenuEntry> MenuCommands();
// The page "关于" opens: the one the build puts beside the program, which
// ships with it; empty while the program's folder is unknown.
Text AboutPagePath();
