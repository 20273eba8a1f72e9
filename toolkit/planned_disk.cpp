// The disk with a run's planned changes laid over it, for a preview.
#include "toolkit/planned_disk.h"

#include <shlwapi.h>

#include <set>

namespace {

std::wstring WithoutBackslash(std::wstring path) {
    if (path.size() > 3 && path.back() == L'\\') path.pop_back();
    return path;
}

bool Matches(std::wstring_view name, std::wstring_view pattern) {
    return pattern == L"*.*" || pattern == L"*" ||
           PathMatchSpecW(std::wstring(name).c_str(), std::wstring(pattern).c_str());
}

}  // namespace

std::wstring PlannedDisk::Key(const std::wstring& path) {
    std::wstring key = WithoutBackslash(path);
    if (!key.empty()) CharUpperBuffW(key.data(), static_cast<DWORD>(key.size()));
    return key;
}

const PlannedDisk::Planned* PlannedDisk::Find(const std::wstring& path) const {
    const auto found = planned_.find(Key(path));
    return found == planned_.end() ? nullptr : &found->second;
}

bool PlannedDisk::PlannedGone(const std::wstring& path) const {
    for (std::wstring at = WithoutBackslash(path); !at.empty(); at = ParentOf(at)) {
        const Planned* const entry = Find(at);
        if (entry) return !entry->present;
        if (at.size() <= 3) break;
    }
    return false;
}

DWORD PlannedDisk::Attributes(const std::wstring& path) {
    if (const Planned* const entry = Find(path)) return entry->present ? entry->attributes : INVALID_FILE_ATTRIBUTES;
    if (PlannedGone(path)) return INVALID_FILE_ATTRIBUTES;
    return real_.Attributes(path);
}

ListingEnd PlannedDisk::List(const std::wstring& directory, std::wstring_view pattern, EntryVisitor visit) {
    const DWORD own = Attributes(directory);
    if (own == INVALID_FILE_ATTRIBUTES || !(own & FILE_ATTRIBUTE_DIRECTORY)) return ListingEnd::Unreadable;
    std::set<std::wstring> seen;
    bool stopped = false;
    // What is on disk, as the plan leaves it: gone entries left out, changed ones as planned.
    ListingEnd end = real_.List(directory, pattern, [&](const DirectoryEntry& entry) {
        const std::wstring path = directory + std::wstring(entry.name);
        const Planned* const planned = Find(path);
        seen.insert(Key(path));
        if (!planned) return !(stopped = !visit(entry));
        if (!planned->present) return true;
        return !(stopped = !visit(DirectoryEntry{entry.name, planned->attributes, planned->size}));
    });
    if (stopped) return ListingEnd::Stopped;
    // A folder the plan creates can't be listed on disk, and has nothing else in it.
    if (end == ListingEnd::Unreadable && Find(directory)) end = ListingEnd::Complete;
    // Then what the plan brings in, in the order it does.
    const auto arrivals = arrivals_.find(Key(directory));
    if (arrivals == arrivals_.end()) return end;
    for (const std::wstring& key : arrivals->second) {
        const Planned& entry = planned_.at(key);
        const std::wstring_view name = LastName(entry.path);
        if (!entry.present || !seen.insert(key).second || !Matches(name, pattern)) continue;
        if (!visit(DirectoryEntry{name, entry.attributes, entry.size})) return ListingEnd::Stopped;
    }
    return end;
}

Outcome PlannedDisk::RoomFor(const std::wstring& path) {
    if (Attributes(path) != INVALID_FILE_ATTRIBUTES) return Outcome::NameTaken;
    const DWORD parent = Attributes(ParentOf(path));
    return parent != INVALID_FILE_ATTRIBUTES && (parent & FILE_ATTRIBUTE_DIRECTORY) ? Outcome::Done : Outcome::Gone;
}

void PlannedDisk::Plan(const std::wstring& path, Planned entry) {
    const std::wstring key = Key(path);
    entry.path = WithoutBackslash(path);
    arrivals_[Key(ParentOf(entry.path))].push_back(key);
    planned_[key] = std::move(entry);
}

void PlannedDisk::PlanGone(const std::wstring& path) { planned_[Key(path)] = Planned{false, 0, 0, path, {}}; }

Outcome PlannedDisk::Move(const std::wstring& from, const std::wstring& to, const FileIdentity& expected,
                          BeforeMove beforeMove) {
    if (EndsInDotOrSpace(LastName(to))) return Outcome::LookAlike;
    Planned moving;
    if (const Planned* const planned = Find(from)) {
        if (!planned->present) return Outcome::Gone;
        moving = *planned;
    } else {
        if (PlannedGone(from)) return Outcome::Gone;
        if (const Outcome probed = ProbeMove(from, moving.identity); probed != Outcome::Done) return probed;
        WIN32_FILE_ATTRIBUTE_DATA data{};
        if (!GetFileAttributesExW(from.c_str(), GetFileExInfoStandard, &data)) return Outcome::Gone;
        moving.attributes = data.dwFileAttributes;
        moving.size = static_cast<int64_t>((static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
    }
    if (expected.Known() && moving.identity != expected) return Outcome::NotTheFile;
    // Told before the new name is tried, as the file system's own move does.
    beforeMove(moving.identity);
    if (const Outcome room = RoomFor(to); room != Outcome::Done) return room;
    PlanGone(from);
    moving.present = true;
    Plan(to, moving);
    return Outcome::Done;
}

Outcome PlannedDisk::CreateFolder(const std::wstring& path, DWORD attributes) {
    if (EndsInDotOrSpace(LastName(path))) return Outcome::LookAlike;
    if (const Outcome room = RoomFor(path); room != Outcome::Done) return room;
    Plan(path, Planned{true, FILE_ATTRIBUTE_DIRECTORY | attributes, 0, {}, {}});
    return Outcome::Done;
}

Outcome PlannedDisk::CreateEmptyFile(const std::wstring& path, DWORD attributes) {
    if (EndsInDotOrSpace(LastName(path))) return Outcome::LookAlike;
    if (const Outcome room = RoomFor(path); room != Outcome::Done) return room;
    Plan(path, Planned{true, attributes ? attributes : FILE_ATTRIBUTE_NORMAL, 0, {}, {}});
    return Outcome::Done;
}

Outcome PlannedDisk::DeleteEmptyFile(const std::wstring& path, DWORD& attributes) {
    if (EndsInDotOrSpace(LastName(path))) return Outcome::LookAlike;
    if (const Planned* const planned = Find(path)) {
        if (!planned->present) return Outcome::Gone;
        if (planned->size != 0) return Outcome::HoldsData;
        attributes = planned->attributes;
    } else {
        if (PlannedGone(path)) return Outcome::Gone;
        if (const Outcome probed = ProbeDeleteEmpty(path, attributes); probed != Outcome::Done) return probed;
    }
    PlanGone(path);
    return Outcome::Done;
}

Outcome PlannedDisk::RemoveFolder(const std::wstring& path, DWORD& attributes) {
    if (EndsInDotOrSpace(LastName(path))) return Outcome::LookAlike;
    attributes = Attributes(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) return Outcome::Gone;
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return Outcome::Link;
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return Outcome::NotAFolder;
    bool empty = true;
    List(path + L'\\', L"*.*", [&](const DirectoryEntry&) { return empty = false; });
    if (!empty) return Outcome::NotEmpty;
    PlanGone(path);
    return Outcome::Done;
}
