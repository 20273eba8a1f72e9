#pragma once
// The disk with a run's planned changes laid over it, for a preview: what is
// read sees the changes as made, and nothing on disk is ever changed.
#include <map>
#include <string>
#include <vector>

#include "toolkit/disk.h"

class PlannedDisk final : public Disk {
public:
    explicit PlannedDisk(Disk& real) : real_(real) {}

    ListingEnd List(const std::wstring& directory, std::wstring_view pattern, EntryVisitor visit) override;
    DWORD Attributes(const std::wstring& path) override;
    bool IsReal() const override { return false; }

    // Each change is refused for the reasons the file system would give, in
    // the same order, and otherwise only planned.
    Outcome Move(const std::wstring& from, const std::wstring& to, const FileIdentity& expected,
                 BeforeMove beforeMove) override;
    Outcome CreateFolder(const std::wstring& path, DWORD attributes) override;
    Outcome CreateEmptyFile(const std::wstring& path, DWORD attributes) override;
    Outcome DeleteEmptyFile(const std::wstring& path, DWORD& attributes) override;
    Outcome RemoveFolder(const std::wstring& path, DWORD& attributes) override;

private:
    // An entry as the plan leaves it.
    struct Planned {
        bool present = false;
        DWORD attributes = 0;
        int64_t size = 0;
        std::wstring path;
        FileIdentity identity;  // of a file already on disk  // as it was written, letter case kept
    };
    // Names compare as the file system compares them: letter case ignored.
    static std::wstring Key(const std::wstring& path);
    const Planned* Find(const std::wstring& path) const;
    // True when `path` or a folder above it is planned gone.
    bool PlannedGone(const std::wstring& path) const;
    // What a new entry at `path` would meet: taken, no folder to hold it, or nothing.
    Outcome RoomFor(const std::wstring& path);
    void Plan(const std::wstring& path, Planned entry);
    void PlanGone(const std::wstring& path);

    Disk& real_;
    std::map<std::wstring, Planned> planned_;
    // What the plan puts into each folder, in the order it is planned.
    std::map<std::wstring, std::vector<std::wstring>> arrivals_;
};
