// Renaming every file after the directory that holds it.
#include "operations/rename.h"

#include <windows.h>

#include <string>

#include "operations/batch_frame.h"
#include "toolkit/enumerate.h"
#include "toolkit/pace.h"
#include "toolkit/paths.h"
#include "toolkit/pump.h"

namespace {

// Calls `visit(position)` for every character start of `text` until it returns true.
template <typename Visit>
bool AnyCharacter(const Text& text, Visit visit) {
    for (size_t position = 0; position < text.size(); position += CharacterLength(text, position)) {
        if (visit(position)) return true;
    }
    return false;
}

bool HasDriveLetter(const Text& path) {
    if (path.empty()) return false;
    const unsigned char first = static_cast<unsigned char>(path[0]);
    const unsigned char upper = (first >= 'a' && first <= 'z') ? first - ('a' - 'A') : first;
    return upper >= 'A' && upper <= 'Z';
}

// The only colon a valid path may carry is the one after its drive letter.
bool HasStrayColon(const Text& path) {
    return AnyCharacter(path, [&](size_t position) { return position != 1 && path[position] == ':'; });
}

Text ProgressCaption(int done, int total) { return "进度：" + std::to_string(done) + ":" + std::to_string(total); }

// Renames the files of one row; false when a close was asked meanwhile,
// which ends the row after the file it is on, also while it is listed.
bool RenameRow(BatchFrame& frame, const Text& directory) {
    TextArray files;
    const int count = EnumerateFiles(directory, "*.*", files, true, true, frame.Stop(), frame.Door());
    UpdatePace captionPace;
    int done = 0;
    while (done < count && !frame.ShouldStop()) {
        const Text& oldPath = files[done++];
        const Text newPath = BuildNewPath(oldPath, done, frame.WithFileName());
        if (RenameIfValid(oldPath, newPath, frame.Door()) == Outcome::InvalidName)
            frame.Door().PassOver(ToWideString(oldPath), Outcome::InvalidName);
        if (captionPace.Offer()) frame.SetCaption(ProgressCaption(done, count));
        PumpMessagesAtPace();
    }
    if (captionPace.TakeHeldBack()) frame.SetCaption(ProgressCaption(done, count));
    return !frame.ShouldStop();
}

}  // namespace

Text GetDirectoryPart(const Text& path) {
    const size_t last = FindLast(path, "\\");
    return last == Text::npos ? Text() : path.substr(0, last + 1);
}

Text GetParentName(const Text& path) {
    TextArray pieces;
    const int count = SplitText(path, "\\", pieces);
    return count >= 2 ? pieces[count - 2] : Text();
}

Text BuildNewPath(const Text& oldPath, int number, bool withFileName) {
    return GetDirectoryPart(oldPath) + GetParentName(oldPath) + std::to_string(number) +
           (withFileName ? GetFileName(oldPath, true) : GetExtension(oldPath));
}

bool HasForbiddenCharacter(const Text& name) {
    static constexpr char kForbidden[] = "?/\\<>*|:\"";
    return AnyCharacter(name, [&](size_t position) {
        return Text::traits_type::find(kForbidden, sizeof kForbidden - 1, name[position]) != nullptr;
    });
}

bool IsValidFilePath(const Text& path) {
    if (!HasDriveLetter(path)) return false;
    if (FindFirst(path, ":\\") == Text::npos && FindFirst(path, ":/") == Text::npos) return false;
    if (HasStrayColon(path)) return false;
    const Text name = GetFileName(path, true);
    return !name.empty() && !HasForbiddenCharacter(name);
}

Outcome RenameIfValid(const Text& oldPath, const Text& newPath, Disk& door) {
    if (!IsValidFilePath(newPath)) return Outcome::InvalidName;
    // The door never replaces a file that already has the new path.
    return door.MoveFile(ToWideString(oldPath), ToWideString(newPath));
}

void RenameAfterDirectory() {
    BatchFrame frame("rename", kRenameCommand);
    RenameRows(frame);
}

void RenameRows(BatchFrame& frame) {
    // One row needs no progress bar.
    frame.SetBusyLayout(frame.Rows() > 1);
    frame.ForEachRow(ProgressAt::RowEnd, [&](int row, const Text& directory) {
        const bool goOn = RenameRow(frame, directory);
        frame.ShowRowCounts(row);
        return goOn;
    });
}
