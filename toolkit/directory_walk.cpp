// Listing one folder, in one order, with the rules its names must meet.
#include "toolkit/directory_walk.h"

#include <algorithm>
#include <array>
#include <vector>

#include "toolkit/handle.h"
#include "toolkit/paths.h"

namespace {

bool IsDotName(const wchar_t* name) { return name[0] == L'\0' || !wcscmp(name, L".") || !wcscmp(name, L".."); }

int64_t FileSize(const WIN32_FIND_DATAW& data) {
    return static_cast<int64_t>((static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
}

}  // namespace

bool EndsInDotOrSpace(std::wstring_view name) { return !name.empty() && (name.back() == L'.' || name.back() == L' '); }

namespace {

// A table of the ASCII characters that are control characters or in `others`.
constexpr std::array<bool, 0x80> ForbiddenTable(std::wstring_view others) {
    std::array<bool, 0x80> table{};
    for (wchar_t c = 0; c < 0x20; ++c) table[c] = true;
    for (const wchar_t c : others) table[c] = true;
    return table;
}

// One table look-up per character: asked of every name a walk meets.
bool HoldsAny(std::wstring_view text, const std::array<bool, 0x80>& table) {
    return std::any_of(text.begin(), text.end(), [&](wchar_t c) { return c < 0x80 && table[c]; });
}

}  // namespace

bool HoldsForbiddenCharacter(std::wstring_view name) {
    static constexpr auto kInName = ForbiddenTable(L"\\/:*?\"<>|");
    return HoldsAny(name, kInName);
}

bool PathHoldsForbiddenCharacter(std::wstring_view path) {
    static constexpr auto kInPath = ForbiddenTable(L"*\"<>|");
    return HoldsAny(path, kInPath);
}

int CompareIgnoringCase(std::wstring_view a, std::wstring_view b) {
    const size_t common = std::min(a.size(), b.size());
    size_t at = 0;
    // ASCII is upper-cased here, as the platform's table does: most names are
    // ASCII, and a call per comparison would show in a walk of many files.
    for (; at < common; ++at) {
        const wchar_t x = a[at], y = b[at];
        if (x == y) continue;
        if (x >= 0x80 || y >= 0x80) break;
        const wchar_t upperX = x >= L'a' && x <= L'z' ? x - (L'a' - L'A') : x;
        const wchar_t upperY = y >= L'a' && y <= L'z' ? y - (L'a' - L'A') : y;
        if (upperX != upperY) return upperX < upperY ? -1 : 1;
    }
    if (at < common) {
        const int order = CompareStringOrdinal(a.data() + at, static_cast<int>(a.size() - at), b.data() + at,
                                               static_cast<int>(b.size() - at), TRUE);
        return order - CSTR_EQUAL;
    }
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

int CompareNames(std::wstring_view a, std::wstring_view b) {
    if (const int order = CompareIgnoringCase(a, b)) return order;
    // Equal but for letter case (two Linux names under Wine): the code units decide.
    const int plain = a.compare(b);
    return plain < 0 ? -1 : plain > 0 ? 1 : 0;
}

void SortedListing::Add(std::wstring_view name, DWORD attributes, int64_t size) {
    entries_.push_back({names_.size(), name.size(), attributes, size});
    names_.append(name);
}

ListingEnd SortedListing::Visit(EntryVisitor visit, ListingEnd end) {
    const auto nameOf = [&](const Gathered& entry) {
        return std::wstring_view(names_).substr(entry.offset, entry.length);
    };
    const auto before = [&](const Gathered& a, const Gathered& b) { return CompareNames(nameOf(a), nameOf(b)) < 0; };
    // NTFS, and Wine on most Linux file systems, list in this order already:
    // one pass tells, where a sort would compare each name many times.
    if (!std::is_sorted(entries_.begin(), entries_.end(), before)) std::sort(entries_.begin(), entries_.end(), before);
    for (const Gathered& entry : entries_)
        if (!visit(DirectoryEntry{nameOf(entry), entry.attributes, entry.size})) return ListingEnd::Stopped;
    return end;
}

namespace {

// Every entry of one search, "." and ".." left out; how the search ended.
ListingEnd Gather(const std::wstring& directory, std::wstring_view pattern, SortedListing& listing) {
    WIN32_FIND_DATAW data;
    const std::wstring search = directory + std::wstring(pattern);
    const FindHandle find(FindFirstFileW(LongPath(search).c_str(), &data));
    if (!find) {
        // A pattern that matches nothing has been listed to its end.
        return GetLastError() == ERROR_FILE_NOT_FOUND ? ListingEnd::Complete : ListingEnd::Unreadable;
    }
    do {
        if (!IsDotName(data.cFileName)) listing.Add(data.cFileName, data.dwFileAttributes, FileSize(data));
    } while (FindNextFileW(find.get(), &data));
    // Any other error than "no more files" cut the listing short.
    return GetLastError() == ERROR_NO_MORE_FILES ? ListingEnd::Complete : ListingEnd::Unreadable;
}

}  // namespace

// The whole folder is read before the first visit: the order can only be
// known then, and no change a visit makes can alter what the search yields.
// (Wine sorts a folder much as NTFS does; FAT32, exFAT and shares don't.)
// A search cut short still hands over what it found.
ListingEnd ListDirectory(const std::wstring& directory, std::wstring_view pattern, EntryVisitor visit) {
    SortedListing listing;
    const ListingEnd end = Gather(directory, pattern, listing);
    return listing.Visit(visit, end);
}

LongPath::LongPath(const std::wstring& path) : path_(path) {
    // CreateDirectoryW stops 12 characters short of MAX_PATH: room for an 8.3 name.
    constexpr size_t kShortest = MAX_PATH - 12;
    if (path.size() < kShortest) return;
    if (path.size() > 2 && path[1] == L':' && path[2] == L'\\')
        extended_ = L"\\\\?\\" + path;
    else if (path.starts_with(L"\\\\") && !path.starts_with(L"\\\\?\\") && !path.starts_with(L"\\\\.\\"))
        extended_ = L"\\\\?\\UNC\\" + path.substr(2);
}

std::wstring_view LastName(std::wstring_view path) {
    const size_t slash = path.rfind(L'\\');
    return slash == std::wstring_view::npos ? path : path.substr(slash + 1);
}

std::wstring ParentOf(const std::wstring& path) {
    const size_t slash = path.rfind(L'\\');
    if (slash == std::wstring::npos) return {};
    return path.substr(0, slash == 2 && path[1] == L':' ? slash + 1 : slash);
}

std::wstring WithBackslash(std::wstring directory) {
    if (directory.empty() || directory.back() != L'\\') directory += L'\\';
    return directory;
}
