// The frame a batch operation works through.
#include "operations/batch_frame.h"

#include "app/config_store.h"
#include "app/main_window.h"
#include "toolkit/directory_walk.h"
#include "toolkit/paths.h"

namespace {

using Kind = JournalEntry::Kind;

// How far down SetBusyLayout moves the list while busy, uncovering the progress bar; zero puts it
// back.
constexpr int kBusyListTop = 20;
constexpr int kRowPauseMs = 10;

// The program's own folder, where its settings and journals are.
std::wstring OwnFolder() {
    // Trailing backslashes are dropped so that InOwnFolder's prefix test and the parent/name split
    // in the BatchDoor constructor see a bare folder path.
    std::wstring folder = ToWideString(ConfigDirectory);
    while (!folder.empty() && folder.back() == L'\\') folder.pop_back();
    return folder;
}

}  // namespace

// Only Done bumps `counter`; any other outcome writes a NotDone line after the change line the
// caller already wrote, and counts toward the totals and the row under its own words.
Outcome BatchDoor::Count(Outcome outcome, int& counter) {
    if (outcome == Outcome::Done) {
        ++counter;
        return outcome;
    }
    journal_.Write(JournalEntry::NotDone(OutcomeWords(outcome)));
    ++totals_.passedOver[OutcomeWords(outcome)];
    ++rowPassedOver_;
    return outcome;
}

// ownFolder_ is declared before the two views, so they point into the built string: "C:\App\Data"
// gives parent "C:\App\" and name "Data".
BatchDoor::BatchDoor(Disk& disk, Journal& journal, const std::wstring& ownFolder)
    : disk_(disk),
      journal_(journal),
      ownFolder_(ownFolder),
      ownParent_(std::wstring_view(ownFolder_).substr(0, ownFolder_.size() - LastName(ownFolder_).size())),
      ownName_(LastName(ownFolder_)) {}

// Only a listing of the own folder's parent is wrapped, and there only the directory entry with
// the own name is copied and marked, so walks can skip it.
ListingEnd BatchDoor::List(const std::wstring& directory, std::wstring_view pattern, EntryVisitor visit) {
    // Listed directories end with a backslash, as the parent does.
    if (!SameName(directory, ownParent_)) return disk_.List(directory, pattern, visit);
    return disk_.List(directory, pattern, [&](const DirectoryEntry& entry) {
        if (!entry.IsDirectory() || !SameName(entry.name, ownName_)) return visit(entry);
        DirectoryEntry own = entry;
        own.ownFolder = true;
        return visit(own);
    });
}

// The character after the prefix must be a backslash or the end: with "C:\A\B", both "C:\A\B" and
// "C:\A\B\x" match, but "C:\A\BC" does not; an empty own folder matches nothing.
bool BatchDoor::InOwnFolder(std::wstring_view path) const {
    if (ownFolder_.empty() || path.size() < ownFolder_.size()) return false;
    if (path.size() > ownFolder_.size() && path[ownFolder_.size()] != L'\\') return false;
    return SameName(path.substr(0, ownFolder_.size()), ownFolder_);
}

Outcome BatchDoor::Move(const std::wstring& from, const std::wstring& to, const FileIdentity& expected,
                        BeforeMove beforeMove) {
    // A file that already has its new path stays as it is: nothing to do, nothing to record.
    if (SameName(from, to)) return Outcome::Done;
    // Set only when the inner disk calls back just before the act, which writes the move line with
    // the file's identity first.
    bool announced = false;
    // A move touching the own folder never reaches the inner disk and is refused with this
    // outcome.
    Outcome outcome = Outcome::OwnFolder;
    if (!InOwnFolder(from) && !InOwnFolder(to))
        outcome = disk_.Move(from, to, expected, [&](const FileIdentity& identity) {
            journal_.Write(JournalEntry::Move(from, to, identity));
            announced = true;
            beforeMove(identity);
        });
    // A move refused before the act gets its line now, followed by the reason.
    if (!announced) journal_.Write(JournalEntry::Move(from, to));
    outcome = Count(outcome, totals_.moved);
    // Of all the changes, only a done move adds to the row's changed count shown by ShowRowCounts.
    if (outcome == Outcome::Done) ++rowChanged_;
    return outcome;
}

Outcome BatchDoor::CreateFolder(const std::wstring& path, DWORD attributes) {
    // A folder made plain says nothing of its attributes.
    journal_.Write(
        JournalEntry::Change(Kind::CreateFolder, path, attributes ? std::optional(attributes) : std::nullopt));
    // The change line is written even when the path lies in the own folder; Count then adds the
    // refusal line.
    return Count(InOwnFolder(path) ? Outcome::OwnFolder : disk_.CreateFolder(path, attributes), totals_.foldersCreated);
}

Outcome BatchDoor::CreateEmptyFile(const std::wstring& path, DWORD attributes) {
    journal_.Write(JournalEntry::Change(Kind::CreateFile, path, attributes));
    return Count(InOwnFolder(path) ? Outcome::OwnFolder : disk_.CreateEmptyFile(path, attributes),
                 totals_.filesCreated);
}

// The attributes go into the line before the change, so an undo can give them back.
Outcome BatchDoor::DeleteEmptyFile(const std::wstring& path, DWORD& attributes) {
    // Attributes are read from the inner disk before the delete, while the file still exists.
    journal_.Write(JournalEntry::Change(Kind::DeleteFile, path, disk_.Attributes(path)));
    return Count(InOwnFolder(path) ? Outcome::OwnFolder : disk_.DeleteEmptyFile(path, attributes),
                 totals_.filesDeleted);
}

Outcome BatchDoor::RemoveFolder(const std::wstring& path, DWORD& attributes) {
    journal_.Write(JournalEntry::Change(Kind::RemoveFolder, path, disk_.Attributes(path)));
    return Count(InOwnFolder(path) ? Outcome::OwnFolder : disk_.RemoveFolder(path, attributes), totals_.foldersRemoved);
}

void BatchDoor::PassOver(const std::wstring& path, Outcome why) { PassOver(path, OutcomeWords(why)); }

// Passed-over items are totalled per reason text, so each distinct `words` gets its own count.
void BatchDoor::PassOver(const std::wstring& path, const char* words) {
    journal_.Write(JournalEntry::PassedOver(path, words));
    ++totals_.passedOver[words];
    ++rowPassedOver_;
}

// Member order matters: preview_ is set before the door chooses planned_ or the real disk.
BatchFrame::BatchFrame(const char* key, const Text& title, const std::wstring& undoes)
    : preview_(undoes.empty() && PreviewOnly()),
      planned_(RealDisk()),
      journal_(ConfigDirectory, key, title, RowCount(), preview_, undoes),
      door_(preview_ ? static_cast<Disk&>(planned_) : RealDisk(), journal_, OwnFolder()) {
    BeginBatch();
}

BatchFrame::~BatchFrame() {
    // The stop flag tells the journal whether the run was cut short.
    journal_.Finish(door_.Totals(), ShouldStop());
    if (preview_) OpenJournal(journal_.Path());
    SetListTop(0);
    // Last, since ending the batch may close the window.
    EndBatch();
}

void BatchFrame::ShowRowCounts(int row) {
    // For example, 3 changes and 1 item passed over read "3 (跳过 1)".
    Text status = std::to_string(door_.RowChanged());
    if (door_.RowPassedOver() > 0) status += " (跳过 " + std::to_string(door_.RowPassedOver()) + ")";
    SetStatus(row, status);
}

bool BatchFrame::IsBatchMaterial(const Text& rowPath) {
    std::wstring path = ToWideString(rowPath);
    while (path.size() > 3 && path.back() == L'\\') path.pop_back();
    // Trimming stops at three characters, so "D:\" keeps its backslash while "D:\x\\" becomes
    // "D:\x".
    if (!door_.InOwnFolder(path)) return true;
    door_.PassOver(path, Outcome::OwnFolder);
    return false;
}

int BatchFrame::Rows() const { return RowCount(); }

void BatchFrame::SetBusyLayout(bool busy) { SetListTop(busy ? kBusyListTop : 0); }
void BatchFrame::SetCaption(const Text& caption) { ::SetCaption(caption); }
void BatchFrame::RestoreCaption() { ::RestoreCaption(); }
void BatchFrame::Step(int done, int total) { SetProgress(ProgressPosition(done, total)); }
// Column 2 is the status cell; a preview prefixes each status.
void BatchFrame::SetStatus(int row, const Text& status) { SetCellText(row, 2, preview_ ? "预览 " + status : status); }
bool BatchFrame::WithFileName() const { return ::WithFileName(); }

bool BatchFrame::ShouldStop() const { return BatchStopRequested(); }
StopCheck BatchFrame::Stop() const {
    // The check captures `this`, so it must not be called after the frame is gone.
    return [this] { return ShouldStop(); };
}
// The pauses keep a real run gentle on the machine; a preview touches nothing.
void BatchFrame::Pause() {
    if (!preview_) DelayPumping(kRowPauseMs);
}

std::optional<Text> BatchFrame::RowPath(int row) {
    Text path = CellText(row, 1);
    // An empty path would stand for the current drive's root.
    if (path.empty()) return std::nullopt;
    // "R\e." reads as "R\e": the folder the user listed is not the one acted on.
    Text trimmed = path;
    while (!trimmed.empty() && EndsWithBackslash(trimmed)) trimmed.pop_back();
    // Trailing backslashes are cut first, so "R\e.\" is caught as well as "R\e.".
    if (EndsInDotOrSpace(ToWideString(trimmed))) return std::nullopt;
    return path;
}

int ProgressPosition(int done, int total) {
    if (total <= 0) return 0;
    const double share = static_cast<double>(done) / static_cast<double>(total);
    // For example, 1 of 3 gives 333 and 3 of 3 gives 1000.
    return static_cast<int>(share * 1000.0);
}
