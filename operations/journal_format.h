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
