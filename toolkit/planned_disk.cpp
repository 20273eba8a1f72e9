// The disk with a run's planned changes laid over it, for a preview.
#include "toolkit/planned_disk.h"

#include <shlwapi.h>

#include <algorithm>

namespace {

// A drive root ("C:\\") keeps its backslash.
std::wstring WithoutBackslash(std::wstring path) {
    if (path.size() > 1 && path.back() == L'\\' && !(path.size() == 3 && path[1] == L':')) path.pop_back();
    return path;
}

bool Matches(std::wstring_view name, std::wstring_view pattern) {
    return pattern == L"*.*" || pattern == L"*" ||
           PathMatchSpecW(std::wstring(name).c_str(), std::wstring(pattern).c_str());
}

// True for a path with a folder above it: a drive root has none.
bool HasParent(const std::wstring& path) {
    const std::wstring parent = ParentOf(path);
    return !parent.empty() && parent != path;
}

}  // namespace

const PlannedDisk::Variants* PlannedDisk::Slot(const std::wstring& path) const {
    const auto folder = folders_.find(ParentOf(path));
    if (folder == folders_.end()) return nullptr;
    const auto variants = folder->second.find(LastName(path));
    return variants == folder->second.end() ? nullptr : &variants->second;
}

// A name the plan has touched leads where the file system would take it:
// to the entry of that very name while there is one, in the plan or on the
// disk below, else to one equal but for letter case.
PlannedDisk::Resolved PlannedDisk::ResolvePlanned(const std::wstring& path, const Variants& variants) const {
    const std::wstring_view name = LastName(path);
    const Planned* exact = nullptr;
    const Planned* variant = nullptr;
    for (const Planned& entry : variants) {
        if (entry.name == name)
            exact = &entry;
        else if (entry.present && !variant)
            variant = &entry;
    }
    if (exact && exact->present) return {Resolved::InPlan, exact};
    // What the disk below holds under the name, beside what the plan changed.
    bool belowExact = false, belowVariant = false;
    real_.List(WithBackslash(ParentOf(path)), name, [&](const DirectoryEntry& entry) {
        const bool planned =
            std::any_of(variants.begin(), variants.end(), [&](const Planned& p) { return p.name == entry.name; });
        if (!planned && SameName(entry.name, name)) (entry.name == name ? belowExact : belowVariant) = true;
        return true;
    });
    if (belowExact) return {Resolved::Below, nullptr};
    if (variant) return {Resolved::InPlan, variant};
    return {belowVariant ? Resolved::Below : Resolved::Nowhere, nullptr};
}

// A name the plan has not touched is the disk's below, unless a folder above it is gone in the plan.
PlannedDisk::Resolved PlannedDisk::Resolve(const std::wstring& path) const {
    if (const Variants* variants = Slot(path)) return ResolvePlanned(path, *variants);
    if (HasParent(path) && Resolve(ParentOf(path)).to == Resolved::Nowhere) return {Resolved::Nowhere, nullptr};
    return {Resolved::Below, nullptr};
}

DWORD PlannedDisk::Attributes(const std::wstring& path) {
    const std::wstring own = WithoutBackslash(path);
    const Resolved resolved = Resolve(own);
    if (resolved.to == Resolved::InPlan) return resolved.entry->facts.attributes;
    return resolved.to == Resolved::Below ? real_.Attributes(path) : INVALID_FILE_ATTRIBUTES;
}

// What the disk below lists, as the plan leaves it, and what the plan brings
// in, in the one order. The whole folder is gathered before the first visit,
// as the file system's listing is: what a visit plans can't change it.
ListingEnd PlannedDisk::List(const std::wstring& directory, std::wstring_view pattern, EntryVisitor visit) {
    const std::wstring own = WithoutBackslash(directory);
    const Resolved resolved = Resolve(own);
    const DWORD attributes = Attributes(own);
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return ListingEnd::Unreadable;
    SortedListing listing;
    const auto folder = folders_.find(own);
    ListingEnd end = real_.List(directory, pattern, [&](const DirectoryEntry& entry) {
        // An entry the plan changed is as the plan leaves it: gone, or among what it brings in.
        if (folder != folders_.end()) {
            const auto variants = folder->second.find(entry.name);
            if (variants != folder->second.end() &&
                std::any_of(variants->second.begin(), variants->second.end(),
                            [&](const Planned& planned) { return planned.name == entry.name; }))
                return true;
        }
        listing.Add(entry.name, entry.attributes, entry.size);
        return true;
    });
    if (folder != folders_.end())
        for (const auto& [key, variants] : folder->second)
            for (const Planned& entry : variants)
                if (entry.present && Matches(entry.name, pattern))
                    listing.Add(entry.name, entry.facts.attributes, entry.facts.size);
    // A folder the plan creates can't be listed on disk, and has nothing else in it.
    if (end == ListingEnd::Unreadable && resolved.to == Resolved::InPlan) end = ListingEnd::Complete;
    return listing.Visit(visit, end);
}

std::wstring PlannedDisk::PathOf(const std::wstring& path, const Resolved& resolved) {
    const std::wstring own = WithoutBackslash(path);
    return resolved.to == Resolved::InPlan ? WithBackslash(ParentOf(own)) + resolved.entry->name : own;
}

void PlannedDisk::Plan(const std::wstring& path, bool present, EntryFacts facts) {
    const std::wstring own = WithoutBackslash(path);
    const std::wstring_view name = LastName(own);
    Variants& variants = folders_[ParentOf(own)][std::wstring(name)];
    const auto at =
        std::find_if(variants.begin(), variants.end(), [&](const Planned& entry) { return entry.name == name; });
    if (at != variants.end())
        *at = Planned{std::wstring(name), present, facts};
    else
        variants.push_back(Planned{std::wstring(name), present, facts});
}

Outcome PlannedDisk::Move(const std::wstring& from, const std::wstring& to, const FileIdentity& expected,
                          BeforeMove beforeMove) {
    if (const Outcome name = NameRule(to); name != Outcome::Done) return name;
    EntryFacts moving;
    const Resolved source = Resolve(WithoutBackslash(from));
    if (source.to == Resolved::Nowhere) return Outcome::Gone;
    if (source.to == Resolved::InPlan)
        moving = source.entry->facts;
    else if (const Outcome probed = real_.ProbeMove(from, moving); probed != Outcome::Done)
        return probed;
    if (const Outcome same = IdentityRule(expected, moving.identity); same != Outcome::Done) return same;
    // Told before the new name is tried, as the file system's own move does.
    beforeMove(moving.identity);
    if (const Outcome room = RoomRule(Attributes(to), Attributes(ParentOf(to))); room != Outcome::Done) return room;
    Plan(PathOf(from, source), false, {});
    Plan(to, true, moving);
    return Outcome::Done;
}

Outcome PlannedDisk::CreateFolder(const std::wstring& path, DWORD attributes) {
    if (const Outcome name = NameRule(path); name != Outcome::Done) return name;
    if (const Outcome room = RoomRule(Attributes(path), Attributes(ParentOf(path))); room != Outcome::Done) return room;
    Plan(path, true, {FILE_ATTRIBUTE_DIRECTORY | attributes, 0, {}});
    return Outcome::Done;
}

Outcome PlannedDisk::CreateEmptyFile(const std::wstring& path, DWORD attributes) {
    if (const Outcome name = NameRule(path); name != Outcome::Done) return name;
    if (const Outcome room = RoomRule(Attributes(path), Attributes(ParentOf(path))); room != Outcome::Done) return room;
    Plan(path, true, {attributes ? attributes : FILE_ATTRIBUTE_NORMAL, 0, {}});
    return Outcome::Done;
}

Outcome PlannedDisk::DeleteEmptyFile(const std::wstring& path, DWORD& attributes) {
    if (const Outcome name = NameRule(path); name != Outcome::Done) return name;
    const Resolved file = Resolve(WithoutBackslash(path));
    if (file.to == Resolved::Nowhere) return Outcome::Gone;
    if (file.to == Resolved::InPlan) {
        if (const Outcome empty = EmptyFileRule(file.entry->facts.size); empty != Outcome::Done) return empty;
        attributes = file.entry->facts.attributes;
    } else if (const Outcome probed = real_.ProbeDeleteEmpty(path, attributes); probed != Outcome::Done) {
        return probed;
    }
    Plan(PathOf(path, file), false, {});
    return Outcome::Done;
}

Outcome PlannedDisk::RemoveFolder(const std::wstring& path, DWORD& attributes) {
    if (const Outcome name = NameRule(path); name != Outcome::Done) return name;
    attributes = Attributes(path);
    if (const Outcome rule = RemovalRule(attributes); rule != Outcome::Done) return rule;
    bool empty = true;
    List(WithBackslash(path), L"*.*", [&](const DirectoryEntry&) { return empty = false; });
    if (!empty) return Outcome::NotEmpty;
    Plan(path, false, {});
    return Outcome::Done;
}
