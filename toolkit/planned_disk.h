#pragma once
// The disk with a run's planned changes laid over it, for a preview: what is
// read sees the changes as made, and nothing on disk is ever changed.
#include <map>
#include <string>
#include <vector>

#include "toolkit/disk.h"

class PlannedDisk final : public Disk {
public:
    // `real` is all the plan reads: what it lists, its attributes and what its changes would meet.
    explicit PlannedDisk(Disk& real) : real_(real) {}

    // A folder lists what the disk below lists and what the plan brings into
    // it, merged in the one name order every listing follows.
    ListingEnd List(const std::wstring& directory, std::wstring_view pattern, EntryVisitor visit) override;
    DWORD Attributes(const std::wstring& path) override;
    bool IsReal() const override { return false; }

    // Each change is refused by the rules the file system's own changes
    // follow, in the same order, and otherwise only planned.
    Outcome Move(const std::wstring& from, const std::wstring& to, const FileIdentity& expected,
                 BeforeMove beforeMove) override;
    Outcome CreateFolder(const std::wstring& path, DWORD attributes) override;
    Outcome CreateEmptyFile(const std::wstring& path, DWORD attributes) override;
    Outcome DeleteEmptyFile(const std::wstring& path, DWORD& attributes) override;
    Outcome RemoveFolder(const std::wstring& path, DWORD& attributes) override;

private:
    // An entry as the plan leaves it, under its exact name.
    struct Planned {
        std::wstring name;
        bool present = false;
        EntryFacts facts;
    };
    struct IgnoringCase {
        using is_transparent = void;
        bool operator()(std::wstring_view a, std::wstring_view b) const { return CompareIgnoringCase(a, b) < 0; }
    };
    // The planned entries under one name as a folder matches it (letter case
    // ignored), each under its exact name: under Wine two Linux names that
    // differ only in case are two entries.
    using Variants = std::vector<Planned>;
    using Folder = std::map<std::wstring, Variants, IgnoringCase>;

    // Where `path` leads as the file system matches names: to a planned
    // entry, to what the disk below holds, or nowhere.
    struct Resolved {
        enum { InPlan, Below, Nowhere } to;
        const Planned* entry;
    };
    Resolved Resolve(const std::wstring& path) const;
    Resolved ResolvePlanned(const std::wstring& path, const Variants& variants) const;
    const Variants* Slot(const std::wstring& path) const;
    // The path of the entry `resolved` leads to: a variant's own name where the plan holds one.
    static std::wstring PathOf(const std::wstring& path, const Resolved& resolved);
    void Plan(const std::wstring& path, bool present, EntryFacts facts);

    Disk& real_;
    std::map<std::wstring, Folder, IgnoringCase> folders_;  // by the folder's path, without a last backslash
};
