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
    PathList& results;

    // "*.*" alone: one search per folder yields its files and its folders.
    bool SinglePass() const { return patterns.size() == 1 && patterns[0] == kEverything; }
    bool AddFile(const std::wstring& base, const DirectoryEntry& entry) const;
    void AddDirectory(const std::wstring& base, const DirectoryEntry& entry, PathList& subdirectories) const;
    bool Visit(const std::wstring& base) const;
};

// Messages are dispatched once per file found; false once the walk is to stop.
bool Walk::AddFile(const std::wstring& base, const DirectoryEntry& entry) const {
    if (entry.IsDirectory() || !IsWorkable(disk, base, entry)) return true;
    // Built in place: one allocation per file.
    std::wstring& path = results.emplace_back();
    path.reserve((withPath ? base.size() : 0) + entry.name.size());
    if (withPath) path.append(base);
    path.append(entry.name);
    return KeepGoing(stop);
}

void Walk::AddDirectory(const std::wstring& base, const DirectoryEntry& entry, PathList& subdirectories) const {
    if (recursive && entry.IsDirectory() && IsWorkable(disk, base, entry)) subdirectories.emplace_back(entry.name);
}

// One level: its own files first, then each subdirectory's subtree.
bool Walk::Visit(const std::wstring& base) const {
    PathList subdirectories;
    if (SinglePass()) {
        const ListingEnd end = disk.List(base, kEverything, [&](const DirectoryEntry& entry) {
            AddDirectory(base, entry, subdirectories);
            return AddFile(base, entry);
        });
        if (end == ListingEnd::Stopped) return false;
    } else {
        for (const std::wstring& pattern : patterns) {
            const ListingEnd end =
                disk.List(base, pattern, [&](const DirectoryEntry& entry) { return AddFile(base, entry); });
            if (end == ListingEnd::Stopped) return false;
        }
        if (recursive)
            disk.List(base, kEverything, [&](const DirectoryEntry& entry) {
                AddDirectory(base, entry, subdirectories);
                return true;
            });
    }
    for (const std::wstring& name : subdirectories) {
        if (!Visit(base + name + L'\\') || !KeepGoing(stop)) return false;
    }
    return true;
}

}  // namespace

int EnumerateFiles(const std::wstring& directory, const Text& patterns, PathList& results, bool withPath,
                   bool recursive, const StopCheck& stop, Disk& disk) {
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
