// Taking back the last batch run, and showing what the runs did.
#include "operations/undo.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "operations/batch_run.h"
#include "operations/journal.h"
#include "stores/config_store.h"
#include "toolkit/pump.h"

namespace {

constexpr char kUndoingCaption[] = "正在撤销....";
constexpr char kNoIdentity[] = "the run recorded nothing that identifies the file";
constexpr char kEarlierFormat[] = "written by an earlier version, whose lines cannot prove they are whole";

// Attributes that can be given back; the folder and link bits are the system's own.
constexpr DWORD kRestorableAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                        FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

DWORD RestorableAttributes(const JournalEntry& change) { return change.attributes.value_or(0) & kRestorableAttributes; }

struct IgnoringCase {
    bool operator()(const std::wstring& a, const std::wstring& b) const { return CompareIgnoringCase(a, b) < 0; }
};

// Reverses the changes of one run, last first. The door refuses whatever
// would replace something or is no longer there (a file moved or deleted
// since, a name taken since, a folder that holds something now), and its
// journal says why. A file moves back only when it is the very file the run
// moved, or the empty file this undo just made again in its place (a last
// pass deleted it after the move).
class Reversal {
public:
    explicit Reversal(BatchDoor& door) : door_(door) {}
    void Reverse(const JournalEntry& change);

private:
    BatchDoor& door_;
    std::set<std::wstring, IgnoringCase> madeAgain_;
};

void Reversal::Reverse(const JournalEntry& change) {
    DWORD attributes = 0;
    switch (change.kind) {
        case JournalEntry::Kind::Move:
            if (madeAgain_.erase(change.target)) {
                door_.MoveFile(change.target, change.path);
                return;
            }
            if (!change.identity.Known()) return door_.PassOver(change.target, kNoIdentity);
            door_.MoveFile(change.target, change.path, change.identity);
            return;
        case JournalEntry::Kind::CreateFolder:
            door_.RemoveFolder(change.path, attributes);
            return;
        case JournalEntry::Kind::RemoveFolder:
            door_.CreateFolder(change.path, RestorableAttributes(change));
            return;
        case JournalEntry::Kind::DeleteFile:
            if (door_.CreateEmptyFile(change.path, RestorableAttributes(change)) == Outcome::Done)
                madeAgain_.insert(change.path);
            return;
        case JournalEntry::Kind::CreateFile:
        case JournalEntry::Kind::PassedOver:
        case JournalEntry::Kind::NotDone:
            return;  // no change of a run
    }
}

std::wstring Folder() { return JournalFolder(ConfigDirectory); }

}  // namespace

std::wstring JournalToUndo(const std::wstring& journalFolder) {
    const std::optional<JournalSummary> journal = NewestUndoableJournal(journalFolder);
    return journal ? journal->path : std::wstring();
}

void UndoRun(BatchRun& run) {
    const std::wstring& journal = run.Undoes();
    if (SummaryOf(journal).format != JournalSummary::Format::Current) {
        // Its lines can't prove they are whole, nor that no name forged them.
        run.Door().PassOver(journal, kEarlierFormat);
        MarkUndone(journal, run.JournalPath());
        return;
    }
    const JournalChanges changes(journal);
    const auto busy = run.Busy(kUndoingCaption);
    const int total = changes.Count();
    int done = 0;
    // Last change first: a folder is emptied before it is removed, made before it is filled.
    Reversal reversal(run.Door());
    changes.LastFirst([&](const JournalEntry& change) {
        if (run.ShouldStop()) return false;
        reversal.Reverse(change);
        run.Step(++done, total);
        PumpMessagesAtPace();
        return true;
    });
    // A run stopped half-way is undone further by the next undo.
    if (!run.ShouldStop()) MarkUndone(journal, run.JournalPath());
}

bool CanUndo() { return NewestUndoableJournal(Folder()).has_value(); }

std::wstring NewestJournal() {
    const std::vector<JournalSummary> journals = JournalsNewestFirst(Folder());
    return journals.empty() ? std::wstring() : journals.front().path;
}

void ShowNewestJournal() {
    const std::wstring journal = NewestJournal();
    OpenJournal(journal);
}
