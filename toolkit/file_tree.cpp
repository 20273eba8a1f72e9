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

std::wstring WideDirectory(const Text& path) { return WithBackslash(ToWideString(path)); }

// Adds the sizes beneath `directory` to `total`; false for an unreadable
// entry, a link or a name that can't be addressed exactly.
bool AddSizes(Disk& disk, const std::wstring& directory, int64_t& total, const StopCheck& stop) {
    const ListingEnd end = disk.List(directory, L"*.*", [&](const DirectoryEntry& entry) {
        if (entry.IsLink() || EndsInDotOrSpace(entry.name) || !KeepGoing(stop)) return false;
        if (entry.IsDirectory()) return AddSizes(disk, directory + std::wstring(entry.name) + L'\\', total, stop);
        total += entry.size;
        return true;
    });
    return end == ListingEnd::Complete;
}

// The size the scripting file-system object reports; nothing where it can't tell.
std::optional<int64_t> ScriptingFolderSize(const Text& path) {
    const ComApartment apartment;
    const ComPointer<IDispatch> fileSystem = CreateAutomationObject(L"scripting.FileSystemObject");
    Variant folderValue, sizeValue;
    if (!fileSystem || !CallMethod(fileSystem.get(), L"GetFolder", ToWideString(path), folderValue)) return {};
    const ComPointer<IDispatch> folder = ObjectOf(folderValue);
    if (!folder || !GetProperty(folder.get(), L"Size", sizeValue)) return {};
    const std::optional<double> size = NumberOf(sizeValue);
    // Truncated toward zero; what no 64-bit count can be is not a size.
    if (!size || !(*size >= 0 && *size < 9.2e18)) return {};
    return static_cast<int64_t>(*size);
}

// DeleteTree on a directory ending with "\"; links beneath it are neither
// entered nor removed, and look-alike names stay.
bool DeleteDirectoryTree(Disk& disk, const std::wstring& directory, const StopCheck& stop) {
    bool stopped = false;
    disk.List(directory, L"*.*", [&](const DirectoryEntry& entry) {
        if (!KeepGoing(stop)) return !(stopped = true);
        const std::wstring path = directory + std::wstring(entry.name);
        if (entry.IsLink()) {
            disk.PassOver(path, Outcome::Link);
            return true;
        }
        if (EndsInDotOrSpace(entry.name)) {
            disk.PassOver(path, Outcome::LookAlike);
            return true;
        }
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

// The subdirectories of `directory` that can be acted on, appended in search
// order; messages are dispatched at pace while a batch lists them.
int AppendNames(const Text& directory, TextArray& results, bool withPath, Disk& disk, bool pump) {
    if (directory.empty()) return 0;
    const Text base = WithBackslash(directory);
    const size_t before = results.size();
    const std::wstring wideBase = ToWideString(base);
    disk.List(wideBase, L"*.*", [&](const DirectoryEntry& entry) {
        Text name;
        if (pump) PumpMessagesAtPace();
        if (!entry.IsDirectory()) return true;
        // A linked folder would let a batch reach files outside the chosen tree.
        if (entry.IsLink())
            disk.PassOver(wideBase + std::wstring(entry.name), Outcome::Link);
        else if (!entry.AddressableName(name))
            PassOverUnaddressable(disk, wideBase, entry);
        else
            results.push_back(withPath ? base + name : name);
        return true;
    });
    return static_cast<int>(results.size() - before);
}

}  // namespace

int64_t FolderSize(const Text& path, const StopCheck& stop, Disk& disk) {
    // A folder that is gone (a removed parent took it) or is a link has no
    // size to ask for: the object would fail on the one and follow the other.
    if (path.empty() || IsLinkOrUnknown(disk, WideDirectory(path))) return -1;
    // The object counts what lies behind links; the own walk finds them. And
    // a folder is empty only when neither finds data in it.
    const int64_t summed = SumFolderSize(path, stop, disk);
    if (summed < 0 || !disk.IsReal()) return summed;
    const std::optional<int64_t> reported = ScriptingFolderSize(path);
    return reported ? std::max(*reported, summed) : summed;
}

int64_t SumFolderSize(const Text& path, const StopCheck& stop, Disk& disk) {
    if (path.empty()) return -1;
    const std::wstring directory = WideDirectory(path);
    int64_t total = 0;
    if (IsLinkOrUnknown(disk, directory) || !AddSizes(disk, directory, total, stop)) return -1;
    return total;
}

int CollectSubdirectories(const Text& directory, TextArray& results, bool withPath, bool recursive,
                          const SubdirectorySource& source) {
    const Text base = WithBackslash(directory);
    const TextArray names = source.names(base);
    for (const Text& name : names) results.push_back(withPath ? base + name : name);
    int count = static_cast<int>(names.size());
    if (!recursive) return count;
    for (const Text& name : names) {
        const Text sub = base + name;
        if (source.hasSubdirectory(sub)) count += CollectSubdirectories(sub, results, withPath, recursive, source);
    }
    return count;
}

int AppendSubdirectories(const Text& directory, TextArray& results, bool withPath, Disk& disk) {
    return AppendNames(directory, results, withPath, disk, false);
}

int EnumerateSubdirectories(const Text& directory, TextArray& results, bool withPath, bool recursive,
                            const StopCheck& stop, Disk& disk) {
    // Nor is a linked folder listed: what lies behind it is outside the tree.
    if (directory.empty() || IsLinkOrUnknown(disk, WideDirectory(directory))) return 0;
    const auto stopped = [&stop] { return stop && stop(); };
    const SubdirectorySource source{
        [&](const Text& base) {
            TextArray names;
            if (!stopped()) AppendNames(base, names, false, disk, true);
            return names;
        },
        [&](const Text& sub) { return !stopped() && HasSubdirectory(sub, disk); },
    };
    return CollectSubdirectories(directory, results, withPath, recursive, source);
}

bool HasSubdirectory(const Text& directory, Disk& disk) {
    if (directory.empty()) return false;
    bool found = false;
    disk.List(WideDirectory(directory), L"*.*", [&](const DirectoryEntry& entry) {
        found = entry.IsDirectory();
        return !found;
    });
    return found;
}

bool DeleteTree(const Text& path, const StopCheck& stop, Disk& disk) {
    if (path.empty()) return false;
    const std::wstring directory = WideDirectory(path);
    // A linked folder is left alone: its target lies outside the tree.
    if (IsLinkOrUnknown(disk, directory)) return false;
    return DeleteDirectoryTree(disk, directory, stop);
}

Outcome CreateFolderBeneath(const Text& base, const Text& folder, Disk& disk) {
    const Text start = WithBackslash(base);
    if (folder.size() <= base.size() || folder.compare(0, start.size(), start) != 0) return Outcome::Done;
    TextArray levels;
    SplitText(folder.substr(start.size()), "\\", levels);
    std::wstring path = ToWideString(base);
    for (const Text& level : levels) {
        path = WithBackslash(std::move(path)) + ToWideString(level);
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
