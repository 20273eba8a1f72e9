/*
 * Answers listings and attributes from the folder map alone. List drops the last character of the
 * directory before the lookup, so a directory passed as "C:\a\" is found under the key "C:\a".
 * Attributes looks the path's last name up among its parent's entries, then falls back to the
 * folder keys.
 */
#include "tests/support/named_disk.h"

ListingEnd NamedDisk::List(const std::wstring& directory, std::wstring_view, EntryVisitor visit) {
    const auto found = folders_.find(directory.substr(0, directory.size() - 1));
    if (found == folders_.end()) return ListingEnd::Unreadable;
    for (const Entry& entry : found->second)
        if (!visit({entry.name, entry.attributes, entry.size})) return ListingEnd::Stopped;
    return ListingEnd::Complete;
}

DWORD NamedDisk::Attributes(const std::wstring& path) {
    if (const auto folder = folders_.find(ParentOf(path)); folder != folders_.end())
        for (const Entry& entry : folder->second)
            if (entry.name == LastName(path)) return entry.attributes;
    return folders_.contains(path) ? FILE_ATTRIBUTE_DIRECTORY : INVALID_FILE_ATTRIBUTES;
}
