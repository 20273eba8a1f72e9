// The one directory walker: every listing of a folder goes through here.
#include "toolkit/directory_walk.h"

#include "toolkit/handle.h"
#include "toolkit/paths.h"

namespace {

bool IsDotName(const wchar_t* name) { return name[0] == L'\0' || !wcscmp(name, L".") || !wcscmp(name, L".."); }

int64_t FileSize(const WIN32_FIND_DATAW& data) {
    return static_cast<int64_t>((static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
}

}  // namespace

bool EndsInDotOrSpace(std::wstring_view name) { return !name.empty() && (name.back() == L'.' || name.back() == L' '); }

bool HoldsForbiddenCharacter(std::wstring_view name) {
    constexpr std::wstring_view kForbidden = L"\\/:*?\"<>|";
    for (const wchar_t c : name)
        if (c < 0x20 || kForbidden.find(c) != std::wstring_view::npos) return true;
    return false;
}

bool DirectoryEntry::AddressableName(Text& text) const { return Joinable() && ToAnsiExact(std::wstring(name), text); }

ListingEnd ListDirectory(const std::wstring& directory, std::wstring_view pattern, EntryVisitor visit) {
    WIN32_FIND_DATAW data;
    const FindHandle find(FindFirstFileW((directory + std::wstring(pattern)).c_str(), &data));
    if (!find) {
        // A pattern that matches nothing has been listed to its end.
        return GetLastError() == ERROR_FILE_NOT_FOUND ? ListingEnd::Complete : ListingEnd::Unreadable;
    }
    do {
        if (IsDotName(data.cFileName)) continue;
        if (!visit(DirectoryEntry{data.cFileName, data.dwFileAttributes, FileSize(data)})) return ListingEnd::Stopped;
    } while (FindNextFileW(find.get(), &data));
    // Any other error than "no more files" cut the listing short.
    return GetLastError() == ERROR_NO_MORE_FILES ? ListingEnd::Complete : ListingEnd::Unreadable;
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

Text WithBackslash(const Text& directory) { return EndsWithBackslash(directory) ? directory : directory + '\\'; }

std::wstring WithBackslash(std::wstring directory) {
    if (directory.empty() || directory.back() != L'\\') directory += L'\\';
    return directory;
}
