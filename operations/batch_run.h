#pragma once
// A batch run: what a batch command works through. It owns the rows read
// once, the surface's caption, busy layout, progress and status cells, the
// pause, the stop request, the batch lock, the journal and the door through
// which every change on disk passes; the command keeps only its own work.
#include <optional>
#include <string>

#include "operations/batch_door.h"
#include "operations/journal.h"
#include "toolkit/disk.h"
#include "toolkit/pace.h"
#include "toolkit/planned_disk.h"
#include "toolkit/pump.h"
#include "toolkit/text.h"
#include "windows/batch_surface.h"

class BatchRun;

// How a run moves the progress bar.
enum class ProgressAt {
    // Before the row is worked, so the bar reads 1000 while the last row is
    // worked: the removal's rows can take long to measure, and the bar shows
    // which one it is on.
    RowStart,
    // After the row and its pause: the bar counts rows done, as the renaming reports it.
    RowEnd,
    // The work moves the bar and pauses per file, as classification does: nothing per row.
    PerFile,
    // The work moves the bar per change, shown at a reader's pace: under Wine
    // each position set costs more than a change undone.
    AtPace,
};

// One batch command: what the menu and the journal call it, how its
// progress moves, and its work. A command with a `subject` (undo) runs only
// when that finds something in the journal folder to work on.
struct BatchCommand {
    const char* key;    // names the command in its journal
    const char* title;  // its menu text
    ProgressAt rhythm;
    void (*work)(BatchRun& run);
    std::wstring (*subject)(const std::wstring& journalFolder) = nullptr;
};

// Runs `command` over the rows of `surface`, changing `disk` (when not a
// preview) and leaving the program's own folder `programFolder` (its
// settings and journals) alone.
void RunBatch(const BatchCommand& command, BatchSurface& surface, Disk& disk, const Text& programFolder);

class BatchRun {
public:
    // While a run lives the batch and list items are unavailable and a close
    // request waits. On leaving, the list goes back to the top and the batch
    // ends, which closes the window if that was asked meanwhile. An undo
    // names the journal it `undoes`. While "只预览" is checked a run (not an
    // undo) is a preview: its door plans every change instead of making it,
    // the run reads the disk with the plan laid over it, the pauses are left
    // out, and its journal, marked a preview, opens in the text editor at the end.
    BatchRun(const BatchCommand& command, BatchSurface& surface, Disk& disk, const Text& programFolder,
             const std::wstring& undoes = {});
    ~BatchRun();
    BatchRun(const BatchRun&) = delete;
    BatchRun& operator=(const BatchRun&) = delete;

    // Runs `work(row, path)` for each row, the number of rows read once at
    // the start, moving the bar as the command's rhythm says. A row whose
    // path reads empty (cleared meanwhile) or whose last name the path calls
    // would read as another, or that lies in the program's own folder, is
    // passed over but counts as done. `work` returns false to end the loop;
    // so does a stop request. After each row the prescribed pause, unless it
    // comes per file. False when it was stopped.
    template <typename Work>
    bool ForEachRow(Work work) {
        return ForEachRow(command_.rhythm, work);
    }
    // The same at another rhythm: classification's last pass, the removal, goes at the removal's.
    template <typename Work>
    bool ForEachRow(ProgressAt at, Work work);

    // Shows a caption with the busy layout while it lasts; then the last
    // progress held back, the program's title and the idle layout.
    class BusyStretch {
    public:
        BusyStretch(BatchRun& run, const Text& caption);
        ~BusyStretch();
        BusyStretch(const BusyStretch&) = delete;
        BusyStretch& operator=(const BusyStretch&) = delete;

    private:
        BatchRun& run_;
    };
    [[nodiscard]] BusyStretch Busy(const Text& caption) { return BusyStretch(*this, caption); }

    // The surface.
    void SetBusyLayout(bool busy);
    void SetCaption(const Text& caption);
    // Progress after `done` of `total`; at a reader's pace where the rhythm says so.
    void Step(int done, int total);
    // Shows the last position a reader's pace held back.
    void ShowHeldProgress();
    // A caption that changes per item, shown at a reader's pace: under Wine
    // each caption set costs more than a file renamed. `caption(done, total)`
    // is built only when it is shown; ShowHeldCaption shows the last one held
    // back, and the next caption offered is shown at once.
    void SetCaptionAtPace(Text (*caption)(int done, int total), int done, int total);
    void ShowHeldCaption();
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
    // The journal an undo takes back.
    const std::wstring& Undoes() const { return undoes_; }

    // Column 1 of `row`, read now, as it stands; nothing when the row is not to be worked.
    std::optional<std::wstring> RowPath(int row) const;
    // False for a row in the program's own folder or whose path holds what no
    // Windows path may; it is passed over with its reason.
    bool IsBatchMaterial(const std::wstring& rowPath);

    // The number of rows now.
    int Rows() const;

    bool IsPreview() const { return planned_.has_value(); }

private:
    const BatchCommand& command_;
    BatchSurface& surface_;
    const std::wstring undoes_;
    std::optional<PlannedDisk> planned_;  // only while previewing
    Journal journal_;
    BatchDoor door_;
    UpdatePace progressPace_, captionPace_;
    int heldDone_ = 0, heldTotal_ = 0;
    Text (*heldCaption_)(int, int) = nullptr;
    int captionDone_ = 0, captionTotal_ = 0;
};

// (done / total) x 1000 in double precision, truncated toward zero; 0 when total is not positive.
int ProgressPosition(int done, int total);

template <typename Work>
bool BatchRun::ForEachRow(ProgressAt at, Work work) {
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
