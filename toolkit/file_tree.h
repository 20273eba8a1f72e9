#pragma once
// Walks over whole folder trees: their subdirectories, their size, their removal.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "toolkit/disk.h"
#include "toolkit/paths.h"
#include "toolkit/pump.h"
#include "toolkit/text.h"

// Total size of the files beneath `path` at any depth, hidden and system ones
// included; -1 when it can't be read. A tree holding a link (which may lead
// out of it or back into it) or a name the path calls would read as another
// one measures -1, so nothing above it is ever taken for empty. Where the
// disk is the real one and the walk finds no data, the scripting file-system
// object is asked too.
int64_t FolderSize(const std::wstring& path, const StopCheck& stop = nullptr, Disk& disk = RealDisk());
// FolderSize of `path` once its own walk summed `summed`.
int64_t ConfirmedSize(const std::wstring& path, int64_t summed, Disk& disk);

// One walk over a folder's tree, which answers its size and its
// subdirectories at every depth: a tree is listed once, not once more for
// every level above each folder in it. Nothing beneath a folder that is
// gone or is a link is measured or listed.
class TreeSurvey {
public:
    TreeSurvey(const std::wstring& directory, const StopCheck& stop, Disk& disk);

    // The total size of the files beneath the folder, summed with the wide
    // find calls alone; -1 when it can't be read or the walk was stopped.
    int64_t Size() const { return folders_.empty() ? -1 : folders_.front().size; }
    // Appends the subdirectories: the folder's own together, in listing
    // order, then each one's subtree in turn, telling the disk what it
    // passes over (links, names that can't be joined into a path), and to
    // `sizes` (when given) what Size() would give each: -1 for one the walk
    // did not measure. Returns how many it appended.
    int AppendSubdirectories(PathList& results, bool withPath, std::vector<int64_t>* sizes = nullptr) const;

private:
    struct Subdirectory {
        std::wstring name;
        DWORD attributes;
        bool ownFolder;
        int folder;  // where the walk entered it, or -1
    };
    struct Folder {
        int64_t size = -1;
        std::vector<Subdirectory> subdirectories;  // in search order
    };
    int Walk(const std::wstring& directory, const StopCheck& stop);
    int Append(const Folder& folder, const std::wstring& base, PathList& results, bool withPath,
               std::vector<int64_t>* sizes) const;

    std::wstring directory_;
    Disk& disk_;
    std::deque<Folder> folders_;  // the surveyed folder first; each stays in place as more are added
};

// The subdirectories of `directory` that can be acted on, in listing order:
// no links, no names that can't be joined into a path. Appends them;
// returns how many.
int AppendSubdirectories(const std::wstring& directory, PathList& results, bool withPath, Disk& disk = RealDisk());
// Deletes the zero-byte files beneath `path` and then the directories, itself
// last; a file that holds data, whatever is behind a link and a name the path
// calls would read as another stay. True when `path` itself was removed.
// The changes go through `disk`, which a batch's door is: no default, so none bypasses it.
bool DeleteTree(const std::wstring& path, const StopCheck& stop, Disk& disk);

// Makes `folder` (`base` or beneath it) a folder, creating each missing level
// below `base`. A level that exists as a link or a file is never used: what
// is moved into it would leave the tree.
Outcome CreateFolderBeneath(const std::wstring& base, const std::wstring& folder, Disk& disk);
