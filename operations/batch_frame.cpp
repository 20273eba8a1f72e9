// The frame a batch operation works through.
#include "operations/batch_frame.h"

#include "app/main_window.h"
#include "toolkit/directory_walk.h"
#include "toolkit/paths.h"

namespace {

constexpr int kBusyListTop = 20;
constexpr int kRowPauseMs = 10;

}  // namespace

BatchFrame::BatchFrame() : door_(RealDisk()) { BeginBatch(); }

BatchFrame::~BatchFrame() {
    SetListTop(0);
    EndBatch();
}

int BatchFrame::Rows() const { return RowCount(); }

void BatchFrame::SetBusyLayout(bool busy) { SetListTop(busy ? kBusyListTop : 0); }
void BatchFrame::SetCaption(const Text& caption) { ::SetCaption(caption); }
void BatchFrame::RestoreCaption() { ::RestoreCaption(); }
void BatchFrame::Step(int done, int total) { SetProgress(ProgressPosition(done, total)); }
void BatchFrame::SetStatus(int row, const Text& status) { SetCellText(row, 2, status); }
bool BatchFrame::WithFileName() const { return ::WithFileName(); }

bool BatchFrame::ShouldStop() const { return BatchStopRequested(); }
StopCheck BatchFrame::Stop() const {
    return [this] { return ShouldStop(); };
}
void BatchFrame::Pause() { DelayPumping(kRowPauseMs); }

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
