#pragma once
// Listing the files beneath a directory, dispatching the thread's messages meanwhile.
#include "toolkit/disk.h"
#include "toolkit/paths.h"
#include "toolkit/pump.h"
#include "toolkit/text.h"

// Lists the files under `directory` matching the "|"-separated `patterns`:
// a directory's own files first, then each subdirectory's subtree in turn.
// Non-recursive calls empty `results` first; recursive ones append. Links
// are not entered and names that can't be joined into a path are passed
// over; every other name is listed as it stands on disk. Messages are
// dispatched as it goes; once `stop` answers true the walk ends with what
// it has. Returns the number of entries in `results`.
int EnumerateFiles(const std::wstring& directory, const Text& patterns, PathList& results, bool withPath = false,
                   bool recursive = false, const StopCheck& stop = nullptr, Disk& disk = RealDisk());
