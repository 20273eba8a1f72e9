#pragma once
// Removing the directories whose files add up to nothing.
#include <cstdint>
#include <functional>

#include "toolkit/enumerate.h"
#include "toolkit/text.h"

// The command "遍历删除空目录": removes every directory beneath each listed
// directory whose files add up to 0 bytes; a listed directory that does is
// removed itself and, once it is gone, its row marked "ok".
void RemoveEmptyDirectories();

// Total size of the files beneath `path` at any depth, hidden and system ones
// included; -1 when it can't be read. A tree holding a reparse point (a link
// or mount point, which may lead out of it or back into it) measures -1.
int64_t FolderSize(const Text& path);
// The same total summed with the wide find calls, as FolderSize does where
// the scripting file-system object can't tell. Stops with -1 once `stop` says so.
int64_t SumFolderSize(const Text& path, StopCheck stop = nullptr);

// Appends the subdirectories of `directory` to `results`: its own together,
// in search order, then (when recursive) each one's subtree in turn. Links
// are neither listed nor entered. Returns the number it appended; once
// `stop` says so it ends with what it has.
int EnumerateSubdirectories(const Text& directory, TextArray& results, bool withPath = true, bool recursive = false,
                            StopCheck stop = nullptr);
// True when `directory` holds a subdirectory.
bool HasSubdirectory(const Text& directory);
// Deletes the zero-byte files beneath `path` and then the directories, itself
// last; a file that holds data and whatever is behind a link stay. True when
// `path` itself was removed.
bool DeleteTree(const Text& path, StopCheck stop = nullptr);

// Where the subdirectory walk gets its names from.
struct SubdirectorySource {
    // Names of the subdirectories of `base` (which ends with "\"), in search order.
    std::function<TextArray(const Text& base)> names;
    std::function<bool(const Text& directory)> hasSubdirectory;
};
// The order of EnumerateSubdirectories over any source of names.
int CollectSubdirectories(const Text& directory, TextArray& results, bool withPath, bool recursive,
                          const SubdirectorySource& source);
