#pragma once
// Taking back the last batch run, and showing what the runs did.
#include <string>

inline constexpr char kUndoCommand[] = "撤销上次操作";
inline constexpr char kShowJournalCommand[] = "查看操作记录";

class BatchRun;

// The command "撤销上次操作": walks the journal it undoes backwards and
// reverses what took effect and can be reversed without replacing anything;
// the rest is passed over and written down.
void UndoRun(BatchRun& run);
// What it undoes: the newest journal in `journalFolder` of a real run not
// yet undone; empty when there is none.
std::wstring JournalToUndo(const std::wstring& journalFolder);
// True when there is a run to undo.
bool CanUndo();
// The command "查看操作记录": opens the newest journal in the user's text editor.
void ShowNewestJournal();
// The newest journal of any kind; empty when there is none.
std::wstring NewestJournal();
