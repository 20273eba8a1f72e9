// Removing the directories whose files add up to nothing.
#include "operations/remove_empty_directories.h"

#include <vector>

#include "operations/batch_run.h"
#include "toolkit/file_tree.h"

namespace {

constexpr char kRemovingCaption[] = "正在删除空目录....";
constexpr char kRemovedStatus[] = "ok";

// Removes what is empty beneath one listed directory, or the directory itself.
void RemoveEmptyBeneath(BatchRun& run, int row, const std::wstring& path) {
    Disk& door = run.Door();
    // One walk measures the row and every folder beneath it, instead of a
    // walk of each folder's tree for every level above it.
    const TreeSurvey survey(path, run.Stop(), door);
    if (ConfirmedSize(path, survey.Size(), door) == 0) {
        // "ok" only for a directory that is gone: one whose file gained data
        // or is still being written stays, and must not read as removed.
        if (DeleteTree(path, run.Stop(), door)) run.SetStatus(row, kRemovedStatus);
        return;
    }
    if (run.ShouldStop()) return;
    PathList subdirectories;
    std::vector<int64_t> sizes;
    survey.AppendSubdirectories(subdirectories, true, &sizes);
    // Parents come before their children: a removed directory's descendants
    // no longer exist when they come up, measure -1 and are passed over. A
    // folder the walk found empty is measured afresh just before it goes.
    for (size_t i = 0; i < subdirectories.size(); ++i) {
        if (run.ShouldStop()) return;
        if (sizes[i] == 0 && FolderSize(subdirectories[i], run.Stop(), door) == 0)
            DeleteTree(subdirectories[i], run.Stop(), door);
    }
}

}  // namespace

void RemoveEmptyRows(BatchRun& run) {
    const auto busy = run.Busy(kRemovingCaption);
    run.ForEachRow(ProgressAt::RowStart, [&](int row, const std::wstring& path) {
        RemoveEmptyBeneath(run, row, path);
        return !run.ShouldStop();
    });
}
