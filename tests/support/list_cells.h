#pragma once
// The main window as a test sees it: its list's cells, read and written
// through the list itself, and the surface a batch run works on.
#include <string>

#include "toolkit/text.h"
#include "windows/batch_surface.h"

int RowCount();
// A cell as it stands.
std::wstring WideCellText(int row, int column);
// A cell as a text of code page 936; a character the code page lacks reads as "?".
Text CellText(int row, int column);
void SetCellText(int row, int column, const Text& text);

// The main window's surface; the test fails when there is no main window.
BatchSurface& Surface();
// True while a batch runs: the batch items are then unavailable.
bool IsBatchRunning();
