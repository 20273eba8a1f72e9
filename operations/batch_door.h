#pragma once
// The door of a batch run: every change on disk passes here and is written
// to the run's journal before it is made; what is passed over is written too.
#include <string>
#include <string_view>

#include "operations/journal.h"
#include "toolkit/disk.h"

class BatchDoor final : public Disk {
public:
    // Nothing at or beneath `ownFolder` (the program's own) is ever changed,
    // and a listing marks it so that no walk enters, counts or acts on it.
    BatchDoor(Disk& disk, Journal& journal, const std::wstring& ownFolder);

    ListingEnd List(const std::wstring& directory, std::wstring_view pattern, EntryVisitor visit) override;
    DWORD Attributes(const std::wstring& path) override { return disk_.Attributes(path); }
    bool IsReal() const override { return disk_.IsReal(); }

    Outcome Move(const std::wstring& from, const std::wstring& to, const FileIdentity& expected,
                 BeforeMove beforeMove) override;
    Outcome CreateFolder(const std::wstring& path, DWORD attributes) override;
    Outcome CreateEmptyFile(const std::wstring& path, DWORD attributes) override;
    Outcome DeleteEmptyFile(const std::wstring& path, DWORD& attributes) override;
    Outcome RemoveFolder(const std::wstring& path, DWORD& attributes) override;
    void PassOver(const std::wstring& path, Outcome why) override;
    // An item left alone for a reason of the batch's own, in `words`.
    void PassOver(const std::wstring& path, const char* words);
    // True for the program's own folder and what lies beneath it.
    bool InOwnFolder(std::wstring_view path) const;

    const JournalTotals& Totals() const { return totals_; }
    // Files changed and items passed over since the row began.
    int RowChanged() const { return rowChanged_; }
    int RowPassedOver() const { return rowPassedOver_; }
    void BeginRow() { rowChanged_ = rowPassedOver_ = 0; }

private:
    // Counts the outcome of a change the journal announced; a refusal gets its line.
    Outcome Count(Outcome outcome, int& counter);

    Disk& disk_;
    Journal& journal_;
    const std::wstring ownFolder_;  // without a last backslash; empty when there is none
    const std::wstring_view ownParent_, ownName_;
    JournalTotals totals_;
    int rowChanged_ = 0, rowPassedOver_ = 0;
};
