#pragma once
// The program's own icon, for the classes of its windows.
#include <windows.h>

enum class IconSize { Big, Small };

// The icon at the system's big or small icon size from `instance`'s resources;
// the stock application icon when the module has none. Shared: never destroyed.
HICON LoadProgramIcon(HINSTANCE instance, IconSize size);
