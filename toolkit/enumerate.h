#pragma once
// Listing the files beneath a directory, dispatching the thread's messages meanwhile.
#include "toolkit/disk.h"
#include "toolkit/pump.h"
#include "toolkit/text.h"

// Lists the files under `directory` matching the "|"-separated `patterns`:
// a directory's own files first, then each subdirectory's subtree in turn.
// Non-recursive calls empty `results` first; recursive ones append. Links
// are not entered and names that can't be acted on exactly are passed over.
// Messages are dispatched as it goes; once `stop` answers true the walk
// ends with what it has. Returns the number of entries in `results`.
int EnumerateFiles(const Text& directory, const Text& patterns, TextArray& results, bool withPath = false,
                   bool recursive = false, const StopCheck& stop = nullptr, Disk& disk = RealDisk());
