// Listing the files beneath a directory, dispatching the thread's messages meanwhile.
#include "toolkit/enumerate.h"

#include "toolkit/directory_walk.h"
#include "toolkit/paths.h"

namespace {

constexpr wchar_t kEverything[] = L"*.*";

// One walk's fixed inputs.
struct Walk {
    std::vector<std::wstring> patterns;
    bool withPath;
    bool recursive;
    const StopCheck& stop;
    Disk& disk;
    TextArray& results;

    // "*.*" alone: one search per folder yields its files and its folders.
    bool SinglePass() const { return patterns.size() == 1 && patterns[0] == kEverything; }
    bool AddFile(const Text& base, const std::wstring& wideBase, const DirectoryEntry& entry) const;
    void AddDirectory(const std::wstring& wideBase, const DirectoryEntry& entry, TextArray& subdirectories) const;
    bool Visit(const Text& base) const;
};

// Messages are dispatched once per file found; false once the walk is to stop.
bool Walk::AddFile(const Text& base, const std::wstring& wideBase, const DirectoryEntry& entry) const {
    Text name;
    if (entry.IsDirectory()) return true;
    // A link to a file is no file of the tree: renaming or moving it would move
    // the link, and on some systems what it leads to.
    if (entry.IsLink()) {
        disk.PassOver(wideBase + std::wstring(entry.name), Outcome::Link);
        return true;
    }
    if (!entry.AddressableName(name)) {
        PassOverUnaddressable(disk, wideBase, entry);
        return true;
    }
    results.push_back(withPath ? base + name : name);
    return KeepGoing(stop);
}

// A link may lead out of the tree or back into it: never followed.
void Walk::AddDirectory(const std::wstring& wideBase, const DirectoryEntry& entry, TextArray& subdirectories) const {
    Text name;
    if (!recursive || !entry.IsDirectory()) return;
    if (entry.IsLink())
        disk.PassOver(wideBase + std::wstring(entry.name), Outcome::Link);
    else if (!entry.AddressableName(name))
        PassOverUnaddressable(disk, wideBase, entry);
    else
        subdirectories.push_back(std::move(name));
}

// One level: its own files first, then each subdirectory's subtree.
bool Walk::Visit(const Text& base) const {
    const std::wstring wideBase = ToWideString(base);
    TextArray subdirectories;
    if (SinglePass()) {
        const ListingEnd end = disk.List(wideBase, kEverything, [&](const DirectoryEntry& entry) {
            AddDirectory(wideBase, entry, subdirectories);
            return AddFile(base, wideBase, entry);
        });
        if (end == ListingEnd::Stopped) return false;
    } else {
        for (const std::wstring& pattern : patterns) {
            const ListingEnd end = disk.List(
                wideBase, pattern, [&](const DirectoryEntry& entry) { return AddFile(base, wideBase, entry); });
            if (end == ListingEnd::Stopped) return false;
        }
        if (recursive)
            disk.List(wideBase, kEverything, [&](const DirectoryEntry& entry) {
                AddDirectory(wideBase, entry, subdirectories);
                return true;
            });
    }
    for (const Text& name : subdirectories) {
        if (!Visit(base + name + '\\') || !KeepGoing(stop)) return false;
    }
    return true;
}

}  // namespace

int EnumerateFiles(const Text& directory, const Text& patterns, TextArray& results, bool withPath, bool recursive,
                   const StopCheck& stop, Disk& disk) {
    if (!recursive) results.clear();
    // An empty directory would read as the root of the current drive.
    if (directory.empty()) return static_cast<int>(results.size());
    // Empty pieces are dropped: they would search the bare directory path.
    TextArray pieces;
    SplitText(patterns, "|", pieces);
    Walk walk{{}, withPath, recursive, stop, disk, results};
    for (const Text& piece : pieces) walk.patterns.push_back(ToWideString(piece));
    walk.Visit(WithBackslash(directory));
    // However short the walk, what arrived meanwhile is handled before it returns.
    PumpMessages();
    return static_cast<int>(results.size());
}
