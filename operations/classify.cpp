// Sorting every file beneath the listed directories into category folders by extension.
#include "operations/classify.h"

#include <windows.h>

#include <algorithm>

#include "operations/batch_run.h"
#include "operations/remove_empty_directories.h"
#include "stores/config_store.h"
#include "toolkit/enumerate.h"
#include "toolkit/file_tree.h"
#include "toolkit/paths.h"

namespace {

constexpr char kMovingCaption[] = "移动文件中。。。。。";

// Calls `visit` for each non-empty piece of `path` between the separators in `separators`.
template <typename Visit>
void ForEachPiece(std::wstring_view path, std::wstring_view separators, Visit visit) {
    for (size_t at = 0; at <= path.size();) {
        const size_t end = std::min(path.find_first_of(separators, at), path.size());
        if (end > at) visit(path.substr(at, end - at));
        at = end + 1;
    }
}

// "..", and the forms Windows may read as it: more dots, trailing spaces.
bool ClimbsUp(std::wstring_view component) {
    return component.find_first_not_of(L". ") == std::wstring_view::npos &&
           std::count(component.begin(), component.end(), L'.') >= 2;
}

// False for a category that could lead outside the row directory.
bool IsUsableCategory(std::wstring_view category) {
    if (category.starts_with(L'\\') || category.starts_with(L'/')) return false;
    // A colon names a drive ("D:\x", "D:x") or a stream; no folder name holds one.
    if (category.find(L':') != std::wstring_view::npos) return false;
    // Windows reads "/" as a separator too.
    bool climbs = false;
    ForEachPiece(category, L"\\/", [&](std::wstring_view component) { climbs = climbs || ClimbsUp(component); });
    return !climbs;
}

// The category configured for `extension`. The configuration's keys are
// texts of code page 936: an extension it can't hold has none, and its files
// go to the folder named after the extension itself.
std::wstring CategoryOf(const std::wstring& extension) {
    Text key;
    if (!ToAnsiExact(extension, key)) return {};
    // Read anew for every file, so a category written meanwhile applies to the
    // files after it. ReadSetting answers an empty key with "" unread.
    return ToWideString(ReadSetting(key));
}

// Moves one file into the folder its extension's category names; a file
// whose category is unusable, whose folder can't be had, or whose new name
// is taken, stays.
void ClassifyFile(BatchRun& run, const std::wstring& rowPath, const std::wstring& file) {
    const std::wstring extension = GetExtension(file);
    const auto folder = TargetFolder(rowPath, CategoryOf(extension), extension);
    Disk& door = run.Door();
    if (!folder) return door.PassOver(file, Outcome::OutsideRow);
    if (const Outcome made = CreateFolderBeneath(rowPath, *folder, door); made != Outcome::Done)
        return door.PassOver(file, made);
    door.MoveFile(file, JoinPath(*folder, GetFileName(file, true)));
}

// Moves every file beneath `rowPath`, at any depth, into the folder directly
// beneath it that its extension's category names. Never replaces a file.
bool ClassifyDirectory(BatchRun& run, const std::wstring& rowPath) {
    PathList files;
    const int count = EnumerateFiles(rowPath, "*.*", files, true, true, run.Stop(), run.Door());
    if (run.ShouldStop()) return false;
    const auto busy = run.Busy(kMovingCaption);
    for (int i = 1; i <= count && !run.ShouldStop(); ++i) {
        ClassifyFile(run, rowPath, files[i - 1]);
        run.Step(i, count);
        run.Pause();
    }
    return !run.ShouldStop();
}

}  // namespace

std::wstring JoinPath(const std::wstring& folder, std::wstring_view name) {
    if (name.empty() || folder.ends_with(L'\\')) return folder + std::wstring(name);
    return folder + L'\\' + std::wstring(name);
}

std::optional<std::wstring> TargetFolder(const std::wstring& rowPath, const std::wstring& category,
                                         const std::wstring& extension) {
    if (category.empty()) {
        const size_t dot = extension.rfind(L'.');
        return JoinPath(rowPath,
                        dot == std::wstring::npos ? std::wstring_view() : std::wstring_view(extension).substr(dot + 1));
    }
    if (!IsUsableCategory(category)) return std::nullopt;
    // Rebuilt from its pieces: no doubled or trailing backslash reaches the path.
    std::wstring folder = rowPath;
    ForEachPiece(category, L"\\", [&](std::wstring_view piece) { folder = JoinPath(folder, piece); });
    return folder;
}

void ClassifyRows(BatchRun& run) {
    run.ForEachRow([&](int row, const std::wstring& rowPath) {
        const bool goOn = ClassifyDirectory(run, rowPath);
        run.ShowRowCounts(row);
        return goOn;
    });
    // A close asked meanwhile ends the run without the final pass.
    if (!run.ShouldStop()) RemoveEmptyRows(run);
}
