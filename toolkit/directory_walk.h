#pragma once
// Listing one folder, in one order, with the rules its names must meet: every
// walk (enumerate.h, file_tree.h) lists each folder it meets through here.
#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/function_ref.h"

// True for a last name the path calls would read as another one.
bool EndsInDotOrSpace(std::wstring_view name);
// True for a name no Windows name may be: it holds a control character or one
// of \ / : * ? " < > |. Under Wine a name made on Linux may, and Wine lists it
// as it is; joined into a path, a "\" in it leads elsewhere, even through "..".
bool HoldsForbiddenCharacter(std::wstring_view name);
// True for a whole path that holds what no Windows path may: a control
// character, or one of * " < > | ("\", "/", ":" and "?" separate, name a
// drive or start "\\?\"). A row or a dropped path holding one names no
// folder Windows can reach, and would follow the path into every record of it.
bool PathHoldsForbiddenCharacter(std::wstring_view path);

// One entry of a listing; "." and ".." are never among them.
struct DirectoryEntry {
    std::wstring_view name;  // the exact long name
    DWORD attributes = 0;
    int64_t size = 0;
    // A folder the batch that lists it must leave alone whatever its name:
    // the program's own, which holds its settings and journals.
    bool ownFolder = false;

    bool IsDirectory() const { return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }
    // Junctions, symbolic links and mount points: they may lead out of the
    // tree or back into it. Under Wine a link to a file carries no such bit;
    // the door that moves and deletes tells those apart by handle.
    bool IsLink() const { return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0; }
    // True when the name can be joined into a path that the path calls read
    // as this very entry (no forbidden character, no last dot or space,
    // which the path calls would trim into another name) and acted on.
    bool Joinable() const { return !ownFolder && !EndsInDotOrSpace(name) && !HoldsForbiddenCharacter(name); }
};

using EntryVisitor = FunctionRef<bool(const DirectoryEntry&)>;

enum class ListingEnd {
    Complete,    // every entry was visited
    Stopped,     // a visit returned false
    Unreadable,  // the directory could not be listed (to its end)
};

// Names compared as a file system matches them: letters upper-cased, code
// unit by code unit, as CompareStringOrdinal does when it ignores case.
// Negative, zero or positive as `a` comes before, is, or comes after `b`.
int CompareIgnoringCase(std::wstring_view a, std::wstring_view b);
inline bool SameName(std::wstring_view a, std::wstring_view b) { return CompareIgnoringCase(a, b) == 0; }

// NTFS's name order, which every listing follows whatever the file system:
// names compared with letters upper-cased, code unit by code unit; names
// equal so (two Linux names under Wine) by their plain code units.
int CompareNames(std::wstring_view a, std::wstring_view b);

// A folder's entries, gathered in whatever order they come, handed over in
// NTFS's order: every listing passes through one. Their names lie one after
// another in one buffer, so gathering costs no allocation per entry.
class SortedListing {
public:
    void Add(std::wstring_view name, DWORD attributes, int64_t size);
    // Visits the entries in CompareNames order; answers `end` (how the
    // gathering ended) unless a visit says stop.
    ListingEnd Visit(EntryVisitor visit, ListingEnd end);

private:
    struct Gathered {
        size_t offset;
        size_t length;
        DWORD attributes;
        int64_t size;
    };
    std::wstring names_;
    std::vector<Gathered> entries_;
};

// Lists the entries of `directory` (ending with "\") that match `pattern`,
// files and folders together, in NTFS's name order (CompareNames): FAT32,
// exFAT and many network shares list names in the order they were written,
// and the platform promises no order at all.
ListingEnd ListDirectory(const std::wstring& directory, std::wstring_view pattern, EntryVisitor visit);

// A path as the wide calls take it at any length. Beyond MAX_PATH a drive or
// network path takes the "\\?\" form, which Windows neither limits in length
// nor reads anew (whether the system allows long paths or not); a shorter
// path, or one already in that form, is used as it is, with no copy.
class LongPath {
public:
    explicit LongPath(const std::wstring& path);
    const wchar_t* c_str() const { return extended_.empty() ? path_.c_str() : extended_.c_str(); }

private:
    const std::wstring& path_;
    std::wstring extended_;
};

// The last name of a wide path, and the folder that holds it (a drive root
// keeps its backslash); empty when there is none.
std::wstring_view LastName(std::wstring_view path);
std::wstring ParentOf(const std::wstring& path);

// The directory with exactly one backslash at its end: every entry is that
// directory followed by a bare name.
std::wstring WithBackslash(std::wstring directory);
