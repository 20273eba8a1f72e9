#pragma once
// Renaming every file after the directory that holds it.
#include <string>
#include <string_view>

#include "toolkit/disk.h"

class BatchRun;

inline constexpr char kRenameCommand[] = "遍历开始更名";

// The command "遍历开始更名": renames every file beneath each listed directory
// after the directory that directly holds it, numbered within the row.
void RenameRows(BatchRun& run);

// The path up to and including its last backslash; empty when it has none.
std::wstring GetDirectoryPart(const std::wstring& path);
// The next-to-last backslash-separated piece of the path, as it stands on
// disk; empty when there is none.
std::wstring GetParentName(const std::wstring& path);
// Directory part + parent name + number + the old whole name (withFileName)
// or only its extension.
std::wstring BuildNewPath(const std::wstring& oldPath, int number, bool withFileName);

// Moves `oldPath` to `newPath` when the new path is valid; never replaces a file.
// Outcome::InvalidName when the new path is not valid; else what the door answered.
Outcome RenameIfValid(const std::wstring& oldPath, const std::wstring& newPath, Disk& door);
// A drive-letter path with a usable last component: one no Windows name
// refuses (a listed folder made on Linux may hold a line feed). A colon anywhere but
// right after the drive letter is refused: a file directly in a drive root
// would otherwise be named after the drive ("D:\D:1.jpg").
bool IsValidFilePath(const std::wstring& path);
