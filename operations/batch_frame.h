#pragma once
// The frame a batch operation works through: its rows, the window's caption,
// progress and status cells, the pause, the stop request, the batch lock, and
// the one door through which every change on disk passes.
#include <optional>
#include <string>

#include "operations/journal.h"
#include "toolkit/disk.h"
#include "toolkit/planned_disk.h"
#include "toolkit/pump.h"
#include "toolkit/text.h"

// Where a row loop moves the progress bar.
enum class ProgressAt {
    // Before the row is worked, so the bar reads 1000 while the last row is
    // worked: the removal's rows can take long to measure, and the bar shows
    // which one it is on.
    RowStart,
    // After the row and its pause: the bar counts rows done, as the renaming reports it.
    RowEnd,
    // The operation moves the bar and pauses per file, as classification
    // does: nothing per row.
    PerFile,
};

// The door of a frame: every change on disk passes here and is written to
// the run's journal before it is made; what is passed over is written too.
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

class BatchFrame {
public:
    // While a frame lives the batch and list menu items are disabled and a
    // close request waits. On leaving, the list goes back to the top and the
    // batch ends, which closes the window if that was asked meanwhile.
    // `key` and `title` name the command in its journal; an undo names the
    // journal it `undoes`. While "只预览" is checked a run (not an undo) is a
    // preview: its door plans every change instead of making it, the run
    // reads the disk with the plan laid over it, the pauses are left out,
    // and its journal, marked a preview, opens in the text editor at the end.
    BatchFrame(const char* key, const Text& title, const std::wstring& undoes = {});
    ~BatchFrame();
    BatchFrame(const BatchFrame&) = delete;
    BatchFrame& operator=(const BatchFrame&) = delete;

    // Runs `work(row, path)` for each row, the number of rows read once at
    // the start. A row whose path reads empty (cleared meanwhile) or whose
    // last name the path calls would read as another is passed over but
    // counts as done. `work` returns false to end the loop; so does a stop
    // request. After each row the prescribed pause, unless it comes per file. False when it was stopped.
    template <typename Work>
    bool ForEachRow(ProgressAt at, Work work);

    // The window.
    void SetBusyLayout(bool busy);  // the list moves down to uncover the progress bar, or back
    void SetCaption(const Text& caption);
    void RestoreCaption();
    void Step(int done, int total);  // progress after `done` of `total`
    void SetStatus(int row, const Text& status);
    // The row's status cell: the files changed there, and those passed over when there were any.
    void ShowRowCounts(int row);
    bool WithFileName() const;

    // True once a close was asked: the operation ends after the item it is on.
    bool ShouldStop() const;
    StopCheck Stop() const;
    // The pause prescribed after each row or moved file, dispatching messages.
    void Pause();

    // Every read of the disk and every change to it goes through here.
    BatchDoor& Door() { return door_; }
    // The run's journal; empty when it could not be made.
    const std::wstring& JournalPath() const { return journal_.Path(); }

    // Column 1 of `row`, read now, as it stands; nothing when the row is not to be worked.
    static std::optional<std::wstring> RowPath(int row);
    // False for a row in the program's own folder, which is passed over.
    bool IsBatchMaterial(const std::wstring& rowPath);

    // The number of rows now.
    int Rows() const;

    bool IsPreview() const { return preview_; }

private:
    const bool preview_;
    PlannedDisk planned_;
    Journal journal_;
    BatchDoor door_;
};

// (done / total) x 1000 in double precision, truncated toward zero; 0 when total is not positive.
int ProgressPosition(int done, int total);

template <typename Work>
bool BatchFrame::ForEachRow(ProgressAt at, Work work) {
    const int rows = Rows();
    for (int i = 1; i <= rows; ++i) {
        if (ShouldStop()) return false;
        if (at == ProgressAt::RowStart) Step(i, rows);
        door_.BeginRow();
        if (const auto path = RowPath(i - 1); path && IsBatchMaterial(*path)) {
            if (!work(i - 1, *path)) return false;
        }
        if (at == ProgressAt::PerFile) continue;
        Pause();
        if (at == ProgressAt::RowEnd) Step(i, rows);
    }
    return !ShouldStop();
}
