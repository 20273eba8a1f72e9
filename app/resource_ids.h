#pragma once
// Resource ids shared by the resource scripts and the code that loads them.

// The program's icon; the lowest icon id, so it is the one Explorer shows for the file.
#define IDI_SORVANE 1
