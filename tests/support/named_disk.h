#pragma once
// A disk of names alone, for walks and plans tested without a file system.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/disk.h"

// Each folder's entries in the order a search yields them; a folder it does
// not hold can't be listed. It changes nothing: a plan laid over it does.
class NamedDisk final : public Disk {
public:
    struct Entry {
        std::wstring name;
        DWORD attributes = FILE_ATTRIBUTE_DIRECTORY;
        int64_t size = 0;
    };
    using Folders = std::map<std::wstring, std::vector<Entry>>;
    explicit NamedDisk(Folders folders) : folders_(std::move(folders)) {}

    ListingEnd List(const std::wstring& directory, std::wstring_view, EntryVisitor visit) override;
    // An entry listed in a folder it holds (its name matched exactly), or such a folder.
    DWORD Attributes(const std::wstring& path) override;
    bool IsReal() const override { return false; }
    Outcome Move(const std::wstring&, const std::wstring&, const FileIdentity&, BeforeMove) override {
        return Outcome::Failed;
    }
    Outcome CreateFolder(const std::wstring&, DWORD) override { return Outcome::Failed; }
    Outcome CreateEmptyFile(const std::wstring&, DWORD) override { return Outcome::Failed; }
    Outcome DeleteEmptyFile(const std::wstring&, DWORD&) override { return Outcome::Failed; }
    Outcome RemoveFolder(const std::wstring&, DWORD&) override { return Outcome::Failed; }
    void PassOver(const std::wstring& path, Outcome why) override { passedOver.emplace_back(path, why); }

    std::vector<std::pair<std::wstring, Outcome>> passedOver;

private:
    Folders folders_;
};
