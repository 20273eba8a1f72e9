// Sorting every file beneath the listed directories into category folders by extension.
#include "operations/classify.h"

#include <windows.h>

#include <algorithm>

#include "app/config_store.h"
#include "operations/batch_frame.h"
#include "operations/remove_empty_directories.h"
#include "toolkit/enumerate.h"
#include "toolkit/file_tree.h"
#include "toolkit/paths.h"

namespace {

constexpr char kMovingCaption[] = "移动文件中。。。。。";

// Windows reads "/" as a separator too.
TextArray Components(const Text& path) {
    TextArray pieces, components;
    SplitText(path, "\\", pieces);
    for (const Text& piece : pieces) {
        TextArray parts;
        SplitText(piece, "/", parts);
        components.insert(components.end(), parts.begin(), parts.end());
    }
    return components;
}

// "..", and the forms Windows may read as it: more dots, trailing spaces.
bool ClimbsUp(const Text& component) {
    return component.find_first_not_of(". ") == Text::npos && std::count(component.begin(), component.end(), '.') >= 2;
}

// False for a category that could lead outside the row directory.
bool IsUsableCategory(const Text& category) {
    if (category.starts_with('\\') || category.starts_with('/')) return false;
    // A colon names a drive ("D:\x", "D:x") or a stream; no folder name holds one.
    if (category.find(':') != Text::npos) return false;
    for (const Text& component : Components(category))
        if (ClimbsUp(component)) return false;
    return true;
}

// Moves one file into the folder its extension's category names; a file
// whose category is unusable, whose folder can't be had, or whose new name
// is taken, stays.
void ClassifyFile(BatchFrame& frame, const Text& rowPath, const Text& file) {
    const Text extension = GetExtension(file);
    // Read anew for every file, so a category written meanwhile applies to the
    // files after it. ReadSetting answers an empty key with "" unread.
    const auto folder = TargetFolder(rowPath, ReadSetting(extension), extension);
    Disk& door = frame.Door();
    if (!folder) return door.PassOver(ToWideString(file), Outcome::OutsideRow);
    if (const Outcome made = CreateFolderBeneath(rowPath, *folder, door); made != Outcome::Done)
        return door.PassOver(ToWideString(file), made);
    door.MoveFile(ToWideString(file), ToWideString(JoinPath(*folder, GetFileName(file, true))));
}

// Moves every file beneath `rowPath`, at any depth, into the folder directly
// beneath it that its extension's category names. Never replaces a file.
bool ClassifyDirectory(BatchFrame& frame, const Text& rowPath) {
    TextArray files;
    const int count = EnumerateFiles(rowPath, "*.*", files, true, true, frame.Stop(), frame.Door());
    if (frame.ShouldStop()) return false;
    frame.SetBusyLayout(true);
    frame.SetCaption(kMovingCaption);
    for (int i = 1; i <= count && !frame.ShouldStop(); ++i) {
        ClassifyFile(frame, rowPath, files[i - 1]);
        frame.Step(i, count);
        frame.Pause();
    }
    frame.RestoreCaption();
    frame.SetBusyLayout(false);
    return !frame.ShouldStop();
}

}  // namespace

Text JoinPath(const Text& folder, const Text& name) {
    if (name.empty() || EndsWithBackslash(folder)) return folder + name;
    return folder + "\\" + name;
}

std::optional<Text> TargetFolder(const Text& rowPath, const Text& category, const Text& extension) {
    if (category.empty()) return JoinPath(rowPath, TextAfter(extension, "."));
    if (!IsUsableCategory(category)) return std::nullopt;
    // Rebuilt from its pieces: no doubled or trailing backslash reaches the path.
    TextArray pieces;
    SplitText(category, "\\", pieces);
    Text folder = rowPath;
    for (const Text& piece : pieces) folder = JoinPath(folder, piece);
    return folder;
}

void ClassifyByExtension() {
    BatchFrame frame("classify", kClassifyCommand);
    frame.ForEachRow(ProgressAt::PerFile, [&](int row, const Text& rowPath) {
        const bool goOn = ClassifyDirectory(frame, rowPath);
        frame.ShowRowCounts(row);
        return goOn;
    });
    // A close asked meanwhile ends the run without the final pass.
    if (!frame.ShouldStop()) RemoveEmptyRows(frame);
}
