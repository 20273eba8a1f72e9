#pragma once
// The program's path routines over code page 936 texts, for the tests whose
// fixtures are texts: each converts exactly and calls the wide routine, so
// what they test is the routine itself. Names the code page can't hold are
// tested with the wide routines directly.
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/disk.h"
#include "toolkit/paths.h"
#include "toolkit/pump.h"
#include "toolkit/text.h"

std::wstring W(const Text& text);
PathList W(const TextArray& texts);
// Exact: a character the code page lacks fails the test that asked.
Text N(std::wstring_view wide);
TextArray N(const PathList& paths);

int EnumerateFiles(const Text& directory, const Text& patterns, TextArray& results, bool withPath = false,
                   bool recursive = false, const StopCheck& stop = nullptr, Disk& disk = RealDisk());
int64_t FolderSize(const Text& path, const StopCheck& stop = nullptr, Disk& disk = RealDisk());
bool DeleteTree(const Text& path, const StopCheck& stop, Disk& disk);
int ListSubdirectories(const Text& directory, TextArray& results, bool withPath = false);
void AddDirectoryRow(const Text& path);
void AddDirectoryRows(const TextArray& paths);

// What a folder's own walk sums for it: TreeSurvey's size, -1 once `stop` says so.
int64_t SumFolderSize(const Text& path, const StopCheck& stop = nullptr, Disk& disk = RealDisk());
// The subdirectories of `directory` as the batches meet them: with
// `recursive`, every depth (TreeSurvey); else its own (AppendSubdirectories).
int EnumerateSubdirectories(const Text& directory, TextArray& results, bool withPath = true, bool recursive = false,
                            const StopCheck& stop = nullptr, Disk& disk = RealDisk());
