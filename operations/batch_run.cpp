// A batch run: what a batch command works through.
#include "operations/batch_run.h"

#include "toolkit/directory_walk.h"
#include "toolkit/paths.h"

namespace {

constexpr int kRowPauseMs = 10;

// The program's own folder, where its settings and journals are, without a last backslash.
std::wstring OwnFolder(const Text& programFolder) {
    std::wstring folder = ToWideString(programFolder);
    while (!folder.empty() && folder.back() == L'\\') folder.pop_back();
    return folder;
}

// A preview's plan, laid over `disk`; `disk` itself for a real run.
Disk& PlanOver(Disk& disk, std::optional<PlannedDisk>& planned, bool preview) {
    if (!preview) return disk;
    return planned.emplace(disk);
}

}  // namespace

void RunBatch(const BatchCommand& command, BatchSurface& surface, Disk& disk, const Text& programFolder) {
    std::wstring subject;
    if (command.subject) {
        subject = command.subject(JournalFolder(programFolder));
        if (subject.empty()) return;
    }
    BatchRun run(command, surface, disk, programFolder, subject);
    command.work(run);
}

BatchRun::BatchRun(const BatchCommand& command, BatchSurface& surface, Disk& disk, const Text& programFolder,
                   const std::wstring& undoes)
    : command_(command),
      surface_(surface),
      undoes_(undoes),
      journal_(programFolder, command.key, command.title, surface.Rows(), undoes.empty() && surface.PreviewOnly(),
               undoes),
      door_(PlanOver(disk, planned_, undoes.empty() && surface.PreviewOnly()), journal_, OwnFolder(programFolder)) {
    surface_.BeginBatch();
}

BatchRun::~BatchRun() {
    ShowHeldProgress();
    journal_.Finish(door_.Totals(), ShouldStop());
    if (IsPreview()) OpenJournal(journal_.Path());
    surface_.SetBusyLayout(false);
    // Last: it may close the window, and the surface with it.
    surface_.EndBatch();
}

void BatchRun::ShowRowCounts(int row) {
    Text status = std::to_string(door_.RowChanged());
    if (door_.RowPassedOver() > 0) status += " (跳过 " + std::to_string(door_.RowPassedOver()) + ")";
    SetStatus(row, status);
}

bool BatchRun::IsBatchMaterial(const std::wstring& rowPath) {
    std::wstring path = rowPath;
    while (path.size() > 3 && path.back() == L'\\') path.pop_back();
    // A row named on Linux under Wine: no Windows path reaches it.
    const Outcome fault = PathHoldsForbiddenCharacter(path) ? Outcome::ForbiddenName
                          : door_.InOwnFolder(path)         ? Outcome::OwnFolder
                                                            : Outcome::Done;
    if (fault == Outcome::Done) return true;
    door_.PassOver(path, fault);
    return false;
}

int BatchRun::Rows() const { return surface_.Rows(); }

BatchRun::BusyStretch::BusyStretch(BatchRun& run, const Text& caption) : run_(run) {
    run_.SetBusyLayout(true);
    run_.SetCaption(caption);
}

BatchRun::BusyStretch::~BusyStretch() {
    run_.ShowHeldProgress();
    run_.surface_.RestoreCaption();
    run_.SetBusyLayout(false);
}

void BatchRun::SetBusyLayout(bool busy) { surface_.SetBusyLayout(busy); }
void BatchRun::SetCaption(const Text& caption) { surface_.SetCaption(caption); }

void BatchRun::SetCaptionAtPace(Text (*caption)(int done, int total), int done, int total) {
    if (captionPace_.Offer()) return surface_.SetCaption(caption(done, total));
    heldCaption_ = caption;
    captionDone_ = done;
    captionTotal_ = total;
}

void BatchRun::ShowHeldCaption() {
    if (captionPace_.TakeHeldBack()) surface_.SetCaption(heldCaption_(captionDone_, captionTotal_));
    captionPace_ = UpdatePace();
}

void BatchRun::ShowHeldProgress() {
    if (progressPace_.TakeHeldBack()) surface_.SetProgress(ProgressPosition(heldDone_, heldTotal_));
}

void BatchRun::Step(int done, int total) {
    if (command_.rhythm == ProgressAt::AtPace && !progressPace_.Offer()) {
        heldDone_ = done;
        heldTotal_ = total;
        return;
    }
    surface_.SetProgress(ProgressPosition(done, total));
}

void BatchRun::SetStatus(int row, const Text& status) {
    surface_.SetStatus(row, IsPreview() ? "预览 " + status : status);
}
bool BatchRun::WithFileName() const { return surface_.WithFileName(); }

bool BatchRun::ShouldStop() const { return surface_.StopRequested(); }
StopCheck BatchRun::Stop() const {
    return [this] { return ShouldStop(); };
}
// The pauses keep a real run gentle on the machine; a preview touches nothing.
void BatchRun::Pause() {
    if (!IsPreview()) DelayPumping(kRowPauseMs);
}

std::optional<std::wstring> BatchRun::RowPath(int row) const {
    std::wstring path = surface_.RowPath(row);
    // An empty path would stand for the current drive's root.
    if (path.empty()) return std::nullopt;
    // "R\e." reads as "R\e": the folder the user listed is not the one acted on.
    std::wstring_view trimmed = path;
    while (trimmed.ends_with(L'\\')) trimmed.remove_suffix(1);
    if (EndsInDotOrSpace(trimmed)) return std::nullopt;
    return path;
}

int ProgressPosition(int done, int total) {
    if (total <= 0) return 0;
    const double share = static_cast<double>(done) / static_cast<double>(total);
    return static_cast<int>(share * 1000.0);
}
