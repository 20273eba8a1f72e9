// Removing the directories whose files add up to nothing.
#include "operations/remove_empty_directories.h"

#include <windows.h>

#include <algorithm>
#include <optional>
#include <string>

#include "app/main_window.h"
#include "operations/batch_frame.h"
#include "toolkit/automation.h"
#include "toolkit/entry_search.h"
#include "toolkit/handle.h"
#include "toolkit/paths.h"

namespace {

constexpr char kRemovingCaption[] = "正在删除空目录....";
constexpr char kRemovedStatus[] = "ok";
constexpr int kStatusColumn = 2;

// Dispatches messages at pace; false once the walk is asked to stop, also
// when that was asked during a nested walk's dispatch.
bool Continue(StopCheck stop) {
    PumpMessagesAtPace();
    return !(stop && stop());
}

Text WithBackslash(const Text& directory) { return EndsWithBackslash(directory) ? directory : directory + '\\'; }

std::wstring WideDirectory(const Text& path) {
    std::wstring wide = ToWideString(path);
    if (!wide.empty() && wide.back() != L'\\') wide += L'\\';
    return wide;
}

bool IsLink(DWORD attributes) { return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0; }
bool IsDirectory(DWORD attributes) { return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }
bool IsDotName(const wchar_t* name) { return name[0] == L'\0' || !wcscmp(name, L".") || !wcscmp(name, L".."); }

// True when `directory` (ending with "\") itself is a link or can't be looked
// at: either way it is left alone.
bool IsLinkOrUnknown(const std::wstring& directory) {
    // Asked without the backslash, which may lead through the link; a root keeps it.
    std::wstring own = directory;
    if (own.size() > 1 && own[own.size() - 2] != L':') own.pop_back();
    const DWORD attributes = GetFileAttributesW(own.c_str());
    return attributes == INVALID_FILE_ATTRIBUTES || IsLink(attributes);
}

// Calls `visit(data)` for every entry of `directory` (ending with "\") but "."
// and "..", until it returns false. False when the directory can't be listed
// to its end or a visit said stop.
template <typename Visit>
bool ForEachEntry(const std::wstring& directory, Visit visit) {
    WIN32_FIND_DATAW data;
    const FindHandle find(FindFirstFileW((directory + L"*.*").c_str(), &data));
    if (!find) return false;
    do {
        if (!IsDotName(data.cFileName) && !visit(data)) return false;
    } while (FindNextFileW(find.get(), &data));
    return GetLastError() == ERROR_NO_MORE_FILES;
}

int64_t FileSize(const WIN32_FIND_DATAW& data) {
    return static_cast<int64_t>((static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
}

// Adds the sizes beneath `directory` to `total`; false for an unreadable entry or a link.
bool AddSizes(const std::wstring& directory, int64_t& total, StopCheck stop) {
    return ForEachEntry(directory, [&](const WIN32_FIND_DATAW& data) {
        if (IsLink(data.dwFileAttributes) || !Continue(stop)) return false;
        if (IsDirectory(data.dwFileAttributes)) return AddSizes(directory + data.cFileName + L'\\', total, stop);
        total += FileSize(data);
        return true;
    });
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

// Deletes `file` only while it holds nothing: opened for this caller alone, so
// nobody writes to it meanwhile, and measured through that handle. A
// read-only file loses that bit only once it is known to be empty.
bool DeleteFileIfEmpty(const std::wstring& file, DWORD attributes) {
    const FileHandle handle(CreateFileW(file.c_str(), DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES, 0, nullptr,
                                        OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    LARGE_INTEGER size{};
    if (!handle || !GetFileSizeEx(handle.get(), &size) || size.QuadPart != 0) return false;
    if (attributes & FILE_ATTRIBUTE_READONLY) {
        FILE_BASIC_INFO basic{};
        const DWORD cleared = attributes & ~FILE_ATTRIBUTE_READONLY;
        // 0 would mean "leave the attributes as they are".
        basic.FileAttributes = cleared ? cleared : FILE_ATTRIBUTE_NORMAL;
        if (!SetFileInformationByHandle(handle.get(), FileBasicInfo, &basic, sizeof basic)) return false;
    }
    FILE_DISPOSITION_INFO disposition{TRUE};
    return SetFileInformationByHandle(handle.get(), FileDispositionInfo, &disposition, sizeof disposition) != FALSE;
}

// DeleteTree on a directory ending with "\"; links beneath it are neither entered nor removed.
bool DeleteDirectoryTree(const std::wstring& directory, StopCheck stop) {
    bool stopped = false;
    ForEachEntry(directory, [&](const WIN32_FIND_DATAW& data) {
        if (!Continue(stop)) return !(stopped = true);
        if (IsLink(data.dwFileAttributes)) return true;
        if (IsDirectory(data.dwFileAttributes))
            DeleteDirectoryTree(directory + data.cFileName + L'\\', stop);
        else
            DeleteFileIfEmpty(directory + data.cFileName, data.dwFileAttributes);
        return true;
    });
    return !stopped && RemoveDirectoryW(directory.c_str()) != FALSE;
}

// The subdirectories of `base` as the walk lists them: no links, messages dispatched per entry.
TextArray SubdirectoryNames(const Text& base, StopCheck stop) {
    TextArray names;
    EntrySearch search;
    for (Text name = search.First(base + "*.*", EntrySearch::Kind::Directories); !name.empty(); name = search.Next()) {
        if (name != "." && name != ".." && !search.IsReparsePoint()) names.push_back(name);
        if (!Continue(stop)) break;
    }
    return names;
}

// Removes what is empty beneath one listed directory, or the directory itself.
void RemoveEmptyBeneath(int row, const Text& path) {
    if (FolderSize(path) == 0) {
        // "ok" only for a directory that is gone: one whose file gained data
        // or is still being written stays, and must not read as removed.
        if (DeleteTree(path, BatchFrame::ShouldStop)) SetCellText(row, kStatusColumn, kRemovedStatus);
        return;
    }
    TextArray subdirectories;
    EnumerateSubdirectories(path, subdirectories, true, true, BatchFrame::ShouldStop);
    // Parents come before their children: a removed directory's descendants
    // no longer exist when they come up, measure -1 and are passed over.
    for (const Text& subdirectory : subdirectories) {
        if (BatchFrame::ShouldStop()) return;
        if (FolderSize(subdirectory) == 0) DeleteTree(subdirectory, BatchFrame::ShouldStop);
    }
}

}  // namespace

void RemoveEmptyDirectories() {
    const BatchFrame frame(true);
    SetCaption(kRemovingCaption);
    const int rows = RowCount();
    for (int i = 1; i <= rows && !BatchFrame::ShouldStop(); ++i) {
        BatchFrame::Step(i, rows);
        // An emptied row is passed over: an empty path would stand for the drive's root.
        if (const auto path = BatchFrame::RowPath(i - 1)) RemoveEmptyBeneath(i - 1, *path);
        DelayPumping(10);
    }
    RestoreCaption();
}

int64_t FolderSize(const Text& path) {
    // A folder that is gone (a removed parent took it) or is a link has no
    // size to ask for: the object would fail on the one and follow the other.
    if (path.empty() || IsLinkOrUnknown(WideDirectory(path))) return -1;
    const std::optional<int64_t> reported = ScriptingFolderSize(path);
    // The object counts what lies behind links; the own walk finds them. And
    // a folder is empty only when neither finds data in it.
    const int64_t summed = SumFolderSize(path, BatchFrame::ShouldStop);
    if (summed < 0 || !reported) return summed;
    return std::max(*reported, summed);
}

int64_t SumFolderSize(const Text& path, StopCheck stop) {
    if (path.empty()) return -1;
    const std::wstring directory = WideDirectory(path);
    int64_t total = 0;
    if (IsLinkOrUnknown(directory) || !AddSizes(directory, total, stop)) return -1;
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

int EnumerateSubdirectories(const Text& directory, TextArray& results, bool withPath, bool recursive, StopCheck stop) {
    // Nor is a linked folder listed: what lies behind it is outside the tree.
    if (directory.empty() || IsLinkOrUnknown(WideDirectory(directory))) return 0;
    const auto stopped = [stop] { return stop && stop(); };
    const SubdirectorySource source{
        [&](const Text& base) { return stopped() ? TextArray() : SubdirectoryNames(base, stop); },
        [&](const Text& sub) { return !stopped() && HasSubdirectory(sub); },
    };
    return CollectSubdirectories(directory, results, withPath, recursive, source);
}

bool HasSubdirectory(const Text& directory) {
    if (directory.empty()) return false;
    EntrySearch search;
    for (Text name = search.First(WithBackslash(directory) + "*.*", EntrySearch::Kind::Directories); !name.empty();
         name = search.Next()) {
        if (name != "." && name != "..") return true;
    }
    return false;
}

bool DeleteTree(const Text& path, StopCheck stop) {
    if (path.empty()) return false;
    const std::wstring directory = WideDirectory(path);
    // A linked folder is left alone: its target lies outside the tree.
    if (IsLinkOrUnknown(directory)) return false;
    return DeleteDirectoryTree(directory, stop);
}
