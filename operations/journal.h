#pragma once
// The record of one batch run: a UTF-8 text file under the configuration
// directory, one line per change written before the change is made. Every
// line proves itself whole (see journal_format.h); a reader acts on the
// proven lines up to the first that is not.
#include <windows.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "operations/journal_format.h"
#include "toolkit/disk.h"
#include "toolkit/function_ref.h"
#include "toolkit/handle.h"
#include "toolkit/text.h"

// What a run did, for the last line.
struct JournalTotals {
    int moved = 0, foldersCreated = 0, filesCreated = 0, filesDeleted = 0, foldersRemoved = 0;
    std::map<std::string, int> passedOver;  // by reason
    int PassedOver() const;
};

class Journal {
public:
    // Opens a new journal in `folder` for the command `key` (its menu text is
    // `title`) over `rows` rows, numbered after every journal there, and
    // keeps the newest journals only. A journal that can't be made is
    // closed: every line is dropped and the run goes on.
    Journal(const Text& folder, const char* key, const Text& title, int rows, bool preview,
            const std::wstring& undoes = {});
    bool IsOpen() const { return static_cast<bool>(file_); }
    const std::wstring& Path() const { return path_; }

    void Write(const JournalEntry& entry);
    // The last line; flushed to disk.
    void Finish(const JournalTotals& totals, bool stopped);

private:
    void WriteLine(const std::string& sealed);
    FileHandle file_;
    std::wstring path_;
    ULONGLONG started_ = GetTickCount64();
};

// How many real runs not yet undone are kept, and how many other journals
// (undos, previews, runs already undone) beside them.
constexpr size_t kJournalsKept = 20;
// The journal folder under the configuration directory; empty without one.
std::wstring JournalFolder(const Text& configDirectory);

// What a journal's first and last lines say about it.
struct JournalSummary {
    enum class Format { Current, Earlier, Unreadable };
    std::wstring path;
    Format format = Format::Unreadable;
    int64_t run = 0;  // the order the program keeps; 0 for an earlier format
    bool preview = false, undo = false, undone = false;
    // A real run not yet undone.
    bool Undoable() const { return format != Format::Unreadable && !preview && !undo && !undone; }
};
JournalSummary SummaryOf(const std::wstring& path);

// Journals in `folder`, newest first: by their run number, the earlier
// format's after all of them.
std::vector<JournalSummary> JournalsNewestFirst(const std::wstring& folder);
// The newest journal of a real run that is not yet undone; nothing when there is none.
std::optional<JournalSummary> NewestUndoableJournal(const std::wstring& folder);
// Appends the line that marks the journal at `path` as undone, on a line of its own.
void MarkUndone(const std::wstring& path, const std::wstring& undoJournal);

// The changes a journal proves it made: those announced on proven lines up
// to the first line that is not, without those the system then refused.
// Read in blocks, last first, so memory stays small however long the run.
class JournalChanges {
public:
    explicit JournalChanges(const std::wstring& path);
    bool IsOpen() const { return static_cast<bool>(file_); }
    int Count() const { return count_; }
    // Visits each change, last first, until `visit` returns false.
    void LastFirst(FunctionRef<bool(const JournalEntry&)> visit) const;

private:
    void Scan();
    FileHandle file_;
    uint64_t begin_ = 0, end_ = 0;  // the proven lines after the first
    int count_ = 0;
};

// Visits each line of the journal open as `file` that ends with CR LF, from
// the first on, without its end, with the offset just past it. Stops at a
// line without that end (cut by a crash, or a bare line feed) or when
// `visit` says so.
void ForEachJournalLine(HANDLE file, FunctionRef<bool(std::string_view line, uint64_t next)> visit);

// Opens the journal at `path` in the user's text editor (the shell's "open").
void OpenJournal(const std::wstring& path);
// What opens a journal instead, until set back to null; for tests, which open no editor.
using JournalViewer = void (*)(const std::wstring& path);
void SetJournalViewer(JournalViewer viewer);

std::string ToUtf8(const std::wstring& wide);
std::wstring FromUtf8(const std::string& utf8);
