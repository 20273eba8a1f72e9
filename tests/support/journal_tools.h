#pragma once
// What the journal and undo tests compare: a tree's whole state, and a journal's lines.
#include <windows.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "operations/journal.h"
#include "tests/support/temp_dir.h"

// Every entry under a folder with what a file holds and the attributes that matter.
struct EntryState {
    std::string content;
    DWORD attributes;
    bool operator==(const EntryState&) const = default;
};
using TreeState = std::map<Text, EntryState>;
TreeState StateOf(const TempDir& root);

// All proven lines of the journal at `path`, up to the first that is not; nothing when it can't be read.
std::optional<std::vector<JournalLine>> ReadJournal(const std::wstring& path);
// The same, empty when it can't be read.
std::vector<JournalLine> Lines(const std::wstring& journal);
// The lines of `kind` in a journal.
std::vector<JournalLine> LinesOf(const std::wstring& journal, const char* kind);

// A change the journal announced and the system then refused: its line and the reason.
struct Refusal {
    JournalLine change;
    std::wstring reason;
};
std::vector<Refusal> RefusalsIn(const std::wstring& journal);

// The byte-order mark and first line of a renaming's journal numbered `run`.
std::string JournalHead(int run);

// Writes `bytes` as the whole file at `path`.
void WriteBytes(const std::wstring& path, const std::string& bytes);
