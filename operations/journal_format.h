#pragma once
// How a journal line is written and read back. A line is tab-separated
// fields and a check value, ended by CR LF. Whatever a name holds, no field
// can end a field or a line: control characters, DEL and "%" are written as
// "%XX", an unpaired surrogate as "%uXXXX", everything else as UTF-8. The
// check value is the CRC-32 of the bytes before it, as 8 lowercase hex
// digits, so a line cut by a crash or garbled on disk proves itself unwhole.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/disk.h"

// One line of a journal, its fields decoded, without its check value.
using JournalLine = std::vector<std::wstring>;

std::string EncodeField(std::wstring_view field);
// Nothing when `encoded` is no field this encoding writes.
std::optional<std::wstring> DecodeField(std::string_view encoded);

uint32_t Crc32(std::string_view bytes);

// Builds one line field by field.
class LineBuilder {
public:
    // A field of plain words, which hold no tab, control character or "%".
    LineBuilder& Word(std::string_view word);
    // Any text, a name on disk above all.
    LineBuilder& Text(std::wstring_view text);
    // The line with its check value and its end.
    std::string Sealed() const;

private:
    std::string line_;
};

// The fields of a line (without its CR LF) whose check value proves it
// whole; nothing otherwise.
std::optional<JournalLine> ProvenLine(std::string_view line);
// Only the first field of a proven line; nothing otherwise. Cheaper than
// ProvenLine where the kind of line is all that matters.
std::optional<std::string_view> ProvenKind(std::string_view line);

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
inline constexpr char kUndone[] = "undone";  // a line of its own, appended once the run has been undone
inline constexpr char kPreview[] = "preview";
inline constexpr char kUndoCommand[] = "undo";
inline constexpr char kFormat[] = "journal 2";  // the second field of the first line
}  // namespace journal_words

// A line that records a change, or an item passed over, as its fields mean it:
//   move               path, new path [, "id <volume>-<index>" of the file moved]
//   create folder      path [, "0x<attributes>"]
//   create empty file, delete empty file, remove folder: the same
//   passed over        path, reason
//   not done           reason (of the change on the line before)
struct JournalEntry {
    enum class Kind { Move, CreateFolder, CreateFile, DeleteFile, RemoveFolder, PassedOver, NotDone };
    Kind kind = Kind::Move;
    std::wstring path;    // empty for "not done"
    std::wstring target;  // where a move took the file
    std::optional<DWORD> attributes;
    FileIdentity identity;  // of the file a move took; unknown when the line says nothing
    std::string reason;     // plain words

    static JournalEntry Move(std::wstring from, std::wstring to, FileIdentity identity = {});
    // A folder or an empty file made, deleted or removed.
    static JournalEntry Change(Kind kind, std::wstring path, std::optional<DWORD> attributes = {});
    static JournalEntry PassedOver(std::wstring path, std::string reason);
    static JournalEntry NotDone(std::string reason);
    // A change of a run that an undo takes back. An undo's own "create empty
    // file" is none: an undo is never undone.
    bool IsChange() const;
    bool operator==(const JournalEntry&) const = default;
};

std::string SealedLine(const JournalEntry& entry);
// The entry a proven line holds; nothing when it is no well-formed entry of
// its kind (another kind of line, a field missing or too many, a number that
// is no number as written, a change without a path).
std::optional<JournalEntry> EntryOf(const JournalLine& line);
