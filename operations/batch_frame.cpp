// The frame a batch operation works through.
#include "operations/batch_frame.h"

#include "app/config_store.h"
#include "app/main_window.h"
#include "toolkit/directory_walk.h"
#include "toolkit/paths.h"

namespace {

constexpr int kBusyListTop = 20;
constexpr int kRowPauseMs = 10;

bool SamePath(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}

}  // namespace

Outcome BatchDoor::Count(Outcome outcome, int& counter) {
    if (outcome == Outcome::Done) {
        ++counter;
        return outcome;
    }
    journal_.NotDone(outcome);
    ++totals_.passedOver[OutcomeWords(outcome)];
    ++rowPassedOver_;
    return outcome;
}

Outcome BatchDoor::MoveFile(const std::wstring& from, const std::wstring& to) {
    // A file that already has its new path stays as it is: nothing to do, nothing to record.
    if (SamePath(from, to)) return Outcome::Done;
    journal_.Change(journal_words::kMove, from, to);
    const Outcome outcome = Count(disk_.MoveFile(from, to), totals_.moved);
    if (outcome == Outcome::Done) ++rowChanged_;
    return outcome;
}

Outcome BatchDoor::CreateFolder(const std::wstring& path, DWORD attributes) {
    if (attributes)
        journal_.ChangeWithAttributes(journal_words::kCreateFolder, path, attributes);
    else
        journal_.Change(journal_words::kCreateFolder, path);
    return Count(disk_.CreateFolder(path, attributes), totals_.foldersCreated);
}

Outcome BatchDoor::CreateEmptyFile(const std::wstring& path, DWORD attributes) {
    journal_.ChangeWithAttributes(journal_words::kCreateFile, path, attributes);
    return Count(disk_.CreateEmptyFile(path, attributes), totals_.filesCreated);
}

// The attributes go into the line before the change, so an undo can give them back.
Outcome BatchDoor::DeleteEmptyFile(const std::wstring& path, DWORD& attributes) {
    journal_.ChangeWithAttributes(journal_words::kDeleteFile, path, disk_.Attributes(path));
    return Count(disk_.DeleteEmptyFile(path, attributes), totals_.filesDeleted);
}

Outcome BatchDoor::RemoveFolder(const std::wstring& path, DWORD& attributes) {
    journal_.ChangeWithAttributes(journal_words::kRemoveFolder, path, disk_.Attributes(path));
    return Count(disk_.RemoveFolder(path, attributes), totals_.foldersRemoved);
}

void BatchDoor::PassOver(const std::wstring& path, Outcome why) {
    journal_.PassedOver(path, why);
    ++totals_.passedOver[OutcomeWords(why)];
    ++rowPassedOver_;
}

BatchFrame::BatchFrame(const char* key, const Text& title, const std::wstring& undoes)
    : preview_(undoes.empty() && PreviewOnly()),
      planned_(RealDisk()),
      journal_(ConfigDirectory, key, title, RowCount(), preview_, undoes),
      door_(preview_ ? static_cast<Disk&>(planned_) : RealDisk(), journal_) {
    BeginBatch();
}

BatchFrame::~BatchFrame() {
    journal_.Finish(door_.Totals(), ShouldStop());
    if (preview_) OpenJournal(journal_.Path());
    SetListTop(0);
    EndBatch();
}

void BatchFrame::ShowRowCounts(int row) {
    Text status = std::to_string(door_.RowChanged());
    if (door_.RowPassedOver() > 0) status += " (跳过 " + std::to_string(door_.RowPassedOver()) + ")";
    SetStatus(row, status);
}

int BatchFrame::Rows() const { return RowCount(); }

void BatchFrame::SetBusyLayout(bool busy) { SetListTop(busy ? kBusyListTop : 0); }
void BatchFrame::SetCaption(const Text& caption) { ::SetCaption(caption); }
void BatchFrame::RestoreCaption() { ::RestoreCaption(); }
void BatchFrame::Step(int done, int total) { SetProgress(ProgressPosition(done, total)); }
void BatchFrame::SetStatus(int row, const Text& status) { SetCellText(row, 2, preview_ ? "预览 " + status : status); }
bool BatchFrame::WithFileName() const { return ::WithFileName(); }

bool BatchFrame::ShouldStop() const { return BatchStopRequested(); }
StopCheck BatchFrame::Stop() const {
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
    if (EndsInDotOrSpace(ToWideString(trimmed))) return std::nullopt;
    return path;
}

int ProgressPosition(int done, int total) {
    if (total <= 0) return 0;
    const double share = static_cast<double>(done) / static_cast<double>(total);
    return static_cast<int>(share * 1000.0);
}
