// Walks over whole folder trees: their subdirectories, their size, their removal.
#include "toolkit/file_tree.h"

#include <algorithm>
#include <optional>

#include "toolkit/automation.h"
#include "toolkit/paths.h"

namespace {

bool IsLink(DWORD attributes) { return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0; }

// True when `directory` (ending with "\") itself is a link or can't be looked
// at: either way it is left alone.
bool IsLinkOrUnknown(Disk& disk, const std::wstring& directory) {
    // Asked without the backslash, which may lead through the link; a root keeps it.
    std::wstring own = directory;
    if (own.size() > 1 && own[own.size() - 2] != L':') own.pop_back();
    const DWORD attributes = disk.Attributes(own);
    return attributes == INVALID_FILE_ATTRIBUTES || IsLink(attributes);
}

// The size the scripting file-system object reports; nothing where it can't tell.
std::optional<int64_t> ScriptingFolderSize(const std::wstring& path) {
    const ComApartment apartment;
    const ComPointer<IDispatch> fileSystem = CreateAutomationObject(L"scripting.FileSystemObject");
    Variant folderValue, sizeValue;
    if (!fileSystem || !CallMethod(fileSystem.get(), L"GetFolder", path, folderValue)) return {};
    const ComPointer<IDispatch> folder = ObjectOf(folderValue);
    if (!folder || !GetProperty(folder.get(), L"Size", sizeValue)) return {};
    const std::optional<double> size = NumberOf(sizeValue);
    // Truncated toward zero; what no 64-bit count can be is not a size.
    if (!size || !(*size >= 0 && *size < 9.2e18)) return {};
    return static_cast<int64_t>(*size);
}

// DeleteTree on a directory ending with "\"; links beneath it are neither
// entered nor removed, and names that can't be joined into a path stay.
bool DeleteDirectoryTree(Disk& disk, const std::wstring& directory, const StopCheck& stop) {
    bool stopped = false;
    disk.List(directory, L"*.*", [&](const DirectoryEntry& entry) {
        if (!KeepGoing(stop)) return !(stopped = true);
        if (!IsWorkable(disk, directory, entry)) return true;
        const std::wstring path = directory + std::wstring(entry.name);
        DWORD attributes = 0;
        if (entry.IsDirectory())
            DeleteDirectoryTree(disk, path + L'\\', stop);
        else
            disk.DeleteEmptyFile(path, attributes);
        return true;
    });
    DWORD attributes = 0;
    return !stopped && disk.RemoveFolder(directory.substr(0, directory.size() - 1), attributes) == Outcome::Done;
}

}  // namespace

int64_t FolderSize(const std::wstring& path, const StopCheck& stop, Disk& disk) {
    return ConfirmedSize(path, TreeSurvey(path, stop, disk).Size(), disk);
}

int64_t ConfirmedSize(const std::wstring& path, int64_t summed, Disk& disk) {
    // The own walk goes first: a folder that is gone (a removed parent took
    // it) or holds a link measures -1 there, where the object would fail on
    // the one and follow the other. Data it finds settles the size; a folder
    // it finds empty is empty only when the object finds no data either.
    if (summed != 0 || !disk.IsReal()) return summed;
    const std::optional<int64_t> reported = ScriptingFolderSize(path);
    return reported ? *reported : summed;
}

TreeSurvey::TreeSurvey(const std::wstring& directory, const StopCheck& stop, Disk& disk)
    : directory_(WithBackslash(directory)), disk_(disk) {
    if (directory.empty()) return;
    if (!IsLinkOrUnknown(disk, directory_)) Walk(directory_, stop);
}

// Surveys `directory` (ending with "\") into a new folder; answers its index.
// A link, a look-alike name or an unreadable listing leaves the folder and
// those above it unmeasured; the walk goes on, so the folders beside them
// are measured all the same.
int TreeSurvey::Walk(const std::wstring& directory, const StopCheck& stop) {
    const int index = static_cast<int>(folders_.size());
    Folder& folder = folders_.emplace_back();
    int64_t total = 0;
    bool measured = true;
    const ListingEnd end = disk_.List(directory, L"*.*", [&](const DirectoryEntry& entry) {
        if (!KeepGoing(stop)) return false;
        const bool measurable = !entry.IsLink() && entry.Joinable();
        if (!entry.IsDirectory()) {
            total += entry.size;
            measured = measured && measurable;
            return true;
        }
        const int inner = measurable ? Walk(directory + std::wstring(entry.name) + L'\\', stop) : -1;
        const int64_t size = inner < 0 ? -1 : folders_[inner].size;
        if (size < 0)
            measured = false;
        else
            total += size;
        folder.subdirectories.push_back({std::wstring(entry.name), entry.attributes, entry.ownFolder, inner});
        return true;
    });
    folder.size = measured && end == ListingEnd::Complete ? total : -1;
    return index;
}

int TreeSurvey::AppendSubdirectories(PathList& results, bool withPath, std::vector<int64_t>* sizes) const {
    if (folders_.empty()) return 0;
    return Append(folders_.front(), directory_, results, withPath, sizes);
}

// The subdirectories of `folder`, found at `base`, together in listing order
// as AppendSubdirectories lists them, then each one's own in turn.
int TreeSurvey::Append(const Folder& folder, const std::wstring& base, PathList& results, bool withPath,
                       std::vector<int64_t>* sizes) const {
    std::vector<const Subdirectory*> listed;
    for (const Subdirectory& subdirectory : folder.subdirectories) {
        // A tree of a million folders takes a while to list even from memory.
        PumpMessagesAtPace();
        const DirectoryEntry entry{subdirectory.name, subdirectory.attributes, 0, subdirectory.ownFolder};
        if (!IsWorkable(disk_, base, entry)) continue;
        results.push_back(withPath ? base + subdirectory.name : subdirectory.name);
        if (sizes) sizes->push_back(subdirectory.folder < 0 ? -1 : folders_[subdirectory.folder].size);
        listed.push_back(&subdirectory);
    }
    int count = static_cast<int>(listed.size());
    for (const Subdirectory* subdirectory : listed)
        if (subdirectory->folder >= 0)
            count +=
                Append(folders_[subdirectory->folder], base + subdirectory->name + L'\\', results, withPath, sizes);
    return count;
}

int AppendSubdirectories(const std::wstring& directory, PathList& results, bool withPath, Disk& disk) {
    if (directory.empty()) return 0;
    const std::wstring base = WithBackslash(directory);
    const size_t before = results.size();
    disk.List(base, L"*.*", [&](const DirectoryEntry& entry) {
        if (entry.IsDirectory() && IsWorkable(disk, base, entry))
            results.push_back(withPath ? base + std::wstring(entry.name) : std::wstring(entry.name));
        return true;
    });
    return static_cast<int>(results.size() - before);
}

bool DeleteTree(const std::wstring& path, const StopCheck& stop, Disk& disk) {
    if (path.empty()) return false;
    const std::wstring directory = WithBackslash(path);
    // A linked folder is left alone: its target lies outside the tree.
    if (IsLinkOrUnknown(disk, directory)) return false;
    return DeleteDirectoryTree(disk, directory, stop);
}

Outcome CreateFolderBeneath(const std::wstring& base, const std::wstring& folder, Disk& disk) {
    const std::wstring start = WithBackslash(base);
    if (folder.size() <= base.size() || folder.compare(0, start.size(), start) != 0) return Outcome::Done;
    std::wstring path = base;
    // Each level below `base`, empty pieces (doubled backslashes) left out.
    for (size_t at = start.size(); at < folder.size();) {
        const size_t end = std::min(folder.find(L'\\', at), folder.size());
        const std::wstring_view level = std::wstring_view(folder).substr(at, end - at);
        at = end + 1;
        if (level.empty()) continue;
        path = WithBackslash(std::move(path)) + std::wstring(level);
        const DWORD attributes = disk.Attributes(path);
        if (attributes == INVALID_FILE_ATTRIBUTES) {
            if (const Outcome created = disk.CreateFolder(path, 0); created != Outcome::Done) return created;
        } else if (IsLink(attributes)) {
            return Outcome::Link;
        } else if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            return Outcome::NotAFolder;
        }
    }
    return Outcome::Done;
}
