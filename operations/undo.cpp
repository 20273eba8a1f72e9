// Taking back the last batch run, and showing what the runs did.
#include "operations/undo.h"

#include <cwchar>
#include <vector>

#include "app/config_store.h"
#include "operations/batch_frame.h"
#include "operations/journal.h"
#include "toolkit/pace.h"
#include "toolkit/pump.h"

namespace {

constexpr char kUndoingCaption[] = "正在撤销....";

// Attributes that can be given back; the folder and link bits are the system's own.
constexpr DWORD kRestorableAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                        FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

bool Is(const JournalLine& line, const char* kind) { return !line.empty() && line[0] == FromUtf8(kind); }

DWORD AttributesOf(const JournalLine& line) {
    return line.size() > 2 ? static_cast<DWORD>(std::wcstoul(line[2].c_str(), nullptr, 16)) & kRestorableAttributes : 0;
}

// The changes a journal announced, in order, without those the system then refused.
std::vector<const JournalLine*> ChangesMade(const std::vector<JournalLine>& lines) {
    std::vector<const JournalLine*> changes;
    for (const JournalLine& line : lines) {
        if (Is(line, journal_words::kNotDone)) {
            if (!changes.empty()) changes.pop_back();
        } else if (line.size() >= 2 &&
                   (Is(line, journal_words::kMove) || Is(line, journal_words::kCreateFolder) ||
                    Is(line, journal_words::kDeleteFile) || Is(line, journal_words::kRemoveFolder))) {
            changes.push_back(&line);
        }
    }
    return changes;
}

// Reverses one change. The door refuses whatever would replace something or
// is no longer there (a file moved or deleted since, a name taken since, a
// folder that holds something now), and its journal says why.
void Reverse(Disk& door, const JournalLine& change) {
    const std::wstring& path = change[1];
    DWORD attributes = 0;
    if (Is(change, journal_words::kMove)) {
        if (change.size() >= 3) door.MoveFile(change[2], path);
    } else if (Is(change, journal_words::kCreateFolder)) {
        door.RemoveFolder(path, attributes);
    } else if (Is(change, journal_words::kRemoveFolder)) {
        door.CreateFolder(path, AttributesOf(change));
    } else {
        door.CreateEmptyFile(path, AttributesOf(change));
    }
}

std::wstring Folder() { return JournalFolder(ConfigDirectory); }

}  // namespace

void UndoLastBatch() {
    const std::wstring journal = NewestUndoableJournal(Folder());
    if (journal.empty()) return;
    const auto lines = ReadJournal(journal);
    if (!lines) return;
    const std::vector<const JournalLine*> changes = ChangesMade(*lines);
    BatchFrame frame(journal_words::kUndoCommand, kUndoCommand, journal);
    frame.SetBusyLayout(true);
    frame.SetCaption(kUndoingCaption);
    const int total = static_cast<int>(changes.size());
    int done = 0;
    // The bar is set at a reader's pace: under Wine each position repaints it, for more than a move costs.
    UpdatePace progressPace;
    // Last change first: a folder is emptied before it is removed, made before it is filled.
    for (auto change = changes.rbegin(); change != changes.rend() && !frame.ShouldStop(); ++change) {
        Reverse(frame.Door(), **change);
        if (progressPace.Offer()) frame.Step(done + 1, total);
        ++done;
        PumpMessagesAtPace();
    }
    if (progressPace.TakeHeldBack()) frame.Step(done, total);
    frame.RestoreCaption();
    frame.SetBusyLayout(false);
    // A run stopped half-way is undone further by the next undo.
    if (!frame.ShouldStop()) MarkUndone(journal, frame.JournalPath());
}

bool CanUndo() { return !NewestUndoableJournal(Folder()).empty(); }

std::wstring NewestJournal() {
    const std::vector<std::wstring> journals = JournalsNewestFirst(Folder());
    return journals.empty() ? std::wstring() : journals.front();
}

void ShowNewestJournal() {
    const std::wstring journal = NewestJournal();
    OpenJournal(journal);
}
