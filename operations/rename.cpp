// Renaming every file after the directory that holds it.
#include "operations/rename.h"

#include <windows.h>

#include <string>

#include "operations/batch_run.h"
#include "toolkit/directory_walk.h"
#include "toolkit/enumerate.h"
#include "toolkit/paths.h"
#include "toolkit/pump.h"

namespace {

bool HasDriveLetter(std::wstring_view path) {
    if (path.empty()) return false;
    const wchar_t upper = path[0] >= L'a' && path[0] <= L'z' ? path[0] - (L'a' - L'A') : path[0];
    return upper >= L'A' && upper <= L'Z';
}

// The only colon a valid path may carry is the one after its drive letter.
bool HasStrayColon(std::wstring_view path) {
    const size_t colon = path.find(L':', 2);
    return colon != std::wstring_view::npos || (!path.empty() && path[0] == L':');
}

Text ProgressCaption(int done, int total) { return "进度：" + std::to_string(done) + ":" + std::to_string(total); }

// Renames the files of one row; false when a close was asked meanwhile,
// which ends the row after the file it is on, also while it is listed.
bool RenameRow(BatchRun& run, const std::wstring& directory) {
    PathList files;
    const int count = EnumerateFiles(directory, "*.*", files, true, true, run.Stop(), run.Door());
    int done = 0;
    while (done < count && !run.ShouldStop()) {
        const std::wstring& oldPath = files[done++];
        const std::wstring newPath = BuildNewPath(oldPath, done, run.WithFileName());
        if (RenameIfValid(oldPath, newPath, run.Door()) == Outcome::InvalidName)
            run.Door().PassOver(oldPath, Outcome::InvalidName);
        run.SetCaptionAtPace(ProgressCaption, done, count);
        PumpMessagesAtPace();
    }
    run.ShowHeldCaption();
    return !run.ShouldStop();
}

}  // namespace

std::wstring GetDirectoryPart(const std::wstring& path) {
    const size_t last = path.rfind(L'\\');
    return last == std::wstring::npos ? std::wstring() : path.substr(0, last + 1);
}

std::wstring GetParentName(const std::wstring& path) {
    // The pieces between backslashes, empty ones left out: the one before the last.
    size_t end = path.size();
    for (int piece = 0; end > 0;) {
        const size_t separator = path.rfind(L'\\', end - 1);
        const size_t start = separator == std::wstring::npos ? 0 : separator + 1;
        if (start < end && ++piece == 2) return path.substr(start, end - start);
        if (separator == std::wstring::npos) break;
        end = separator;
    }
    return {};
}

std::wstring BuildNewPath(const std::wstring& oldPath, int number, bool withFileName) {
    return GetDirectoryPart(oldPath) + GetParentName(oldPath) + std::to_wstring(number) +
           (withFileName ? GetFileName(oldPath, true) : GetExtension(oldPath));
}

bool IsValidFilePath(const std::wstring& path) {
    if (!HasDriveLetter(path)) return false;
    if (path.find(L":\\") == std::wstring::npos && path.find(L":/") == std::wstring::npos) return false;
    if (HasStrayColon(path)) return false;
    const std::wstring name = GetFileName(path, true);
    return !name.empty() && !HoldsForbiddenCharacter(name);
}

Outcome RenameIfValid(const std::wstring& oldPath, const std::wstring& newPath, Disk& door) {
    if (!IsValidFilePath(newPath)) return Outcome::InvalidName;
    // The door never replaces a file that already has the new path.
    return door.MoveFile(oldPath, newPath);
}

void RenameRows(BatchRun& run) {
    // One row needs no progress bar.
    run.SetBusyLayout(run.Rows() > 1);
    run.ForEachRow([&](int row, const std::wstring& directory) {
        const bool goOn = RenameRow(run, directory);
        run.ShowRowCounts(row);
        return goOn;
    });
}
