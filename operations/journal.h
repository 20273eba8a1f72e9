#pragma once
// The record of one batch run: a UTF-8 text file under the configuration
// directory, one line per change written before the change is made.
#include <windows.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/disk.h"
#include "toolkit/handle.h"
#include "toolkit/text.h"

// The kinds of journal lines; their words are what the file says.
namespace journal_words {
inline constexpr char kMove[] = "move";
inline constexpr char kCreateFolder[] = "create folder";
inline constexpr char kCreateFile[] = "create empty file";
inline constexpr char kDeleteFile[] = "delete empty file";
inline constexpr char kRemoveFolder[] = "remove folder";
inline constexpr char kNotDone[] = "not done";  // follows a change that the system refused
inline constexpr char kPassedOver[] = "passed over";
inline constexpr char kTotal[] = "total";
inline constexpr char kUndone[] = "undone";  // appended once the run has been undone
inline constexpr char kPreview[] = "preview";
inline constexpr char kUndoCommand[] = "undo";
}  // namespace journal_words

// What a run did, for the last line.
struct JournalTotals {
    int moved = 0, foldersCreated = 0, filesCreated = 0, filesDeleted = 0, foldersRemoved = 0;
    std::map<std::string, int> passedOver;  // by reason
    int PassedOver() const;
};

class Journal {
public:
    // Opens a new journal in `folder` for the command `key` (its menu text is
    // `title`) over `rows` rows, and keeps the newest journals only. A journal
    // that can't be made is closed: every line is dropped and the run goes on.
    Journal(const Text& folder, const char* key, const Text& title, int rows, bool preview,
            const std::wstring& undoes = {});
    bool IsOpen() const { return static_cast<bool>(file_); }
    const std::wstring& Path() const { return path_; }

    void Change(const char* kind, const std::wstring& path, const std::wstring& second = {});
    void ChangeWithAttributes(const char* kind, const std::wstring& path, DWORD attributes);
    void NotDone(Outcome why);
    void PassedOver(const std::wstring& path, Outcome why);
    // The last line; flushed to disk.
    void Finish(const JournalTotals& totals, bool stopped);

private:
    void WriteLine(const std::string& utf8);
    FileHandle file_;
    std::wstring path_;
    ULONGLONG started_ = GetTickCount64();
};

// How many journals are kept; older ones go when a new run starts.
constexpr size_t kJournalsKept = 20;
// The journal folder under the configuration directory; empty without one.
std::wstring JournalFolder(const Text& configDirectory);

// One line of a journal, split at its tabs.
using JournalLine = std::vector<std::wstring>;
// The lines of the journal at `path`, its byte-order mark dropped; nothing when it can't be read.
std::optional<std::vector<JournalLine>> ReadJournal(const std::wstring& path);
// Journal files in `folder`, newest first.
std::vector<std::wstring> JournalsNewestFirst(const std::wstring& folder);
// The newest journal of a real run that is not yet undone; empty when there is none.
std::wstring NewestUndoableJournal(const std::wstring& folder);
// Appends the line that marks the journal at `path` as undone.
void MarkUndone(const std::wstring& path, const std::wstring& undoJournal);

// Opens the journal at `path` in the user's text editor (the shell's "open").
void OpenJournal(const std::wstring& path);
// What opens a journal instead, until set back to null; for tests, which open no editor.
using JournalViewer = void (*)(const std::wstring& path);
void SetJournalViewer(JournalViewer viewer);

std::string ToUtf8(const std::wstring& wide);
std::wstring FromUtf8(const std::string& utf8);
