// What the journal and undo tests compare: a tree's whole state, and a journal's lines.
#include "tests/support/journal_tools.h"

#include <utility>

#include "tests/support/disk_tools.h"
#include "toolkit/handle.h"

namespace {
// Other attribute bits, such as archive, are masked off so that they can't make two otherwise
// equal states differ.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_DIRECTORY;
}  // namespace

// Keys are the entries relative to root, as ListEntries gives them. A folder entry ends in a
// backslash and records empty content, so for a folder only its attributes are compared.
TreeState StateOf(const TempDir& root) {
    TreeState state;
    for (const Text& entry : ListEntries(root.Path())) {
        const Text path = root / entry;
        const DWORD attributes = GetFileAttributesA(path.c_str()) & kKeptAttributes;
        state[entry] = {EndsWithBackslash(entry) ? std::string() : ReadFileBytes(path), attributes};
    }
    return state;
}

// The file is opened with write sharing, so a journal that a run still holds open for writing can
// be read. Lines are collected until ProvenLine rejects one; the visitor then returns false, and
// nothing after that line is kept.
std::optional<std::vector<JournalLine>> ReadJournal(const std::wstring& path) {
    const FileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, 0, nullptr));
    if (!file) return std::nullopt;
    std::vector<JournalLine> lines;
    ForEachJournalLine(file.get(), [&](std::string_view text, uint64_t) {
        auto line = ProvenLine(text);
        if (!line) return false;
        lines.push_back(std::move(*line));
        return true;
    });
    return lines;
}

std::vector<JournalLine> Lines(const std::wstring& journal) {
    const auto lines = ReadJournal(journal);
    return lines ? *lines : std::vector<JournalLine>();
}

std::vector<JournalLine> LinesOf(const std::wstring& journal, const char* kind) {
    std::vector<JournalLine> found;
    for (const JournalLine& line : Lines(journal))
        if (!line.empty() && line[0] == FromUtf8(kind)) found.push_back(line);
    return found;
}

// Each "not done" line that has a reason is paired with the line just before it, the change that
// was refused. Starting at index 1 means a "not done" first line has nothing to pair with and is
// skipped.
std::vector<Refusal> RefusalsIn(const std::wstring& journal) {
    std::vector<Refusal> refusals;
    const std::vector<JournalLine> lines = Lines(journal);
    for (size_t i = 1; i < lines.size(); ++i) {
        if (lines[i].size() >= 2 && lines[i][0] == L"not done") refusals.push_back({lines[i - 1], lines[i][1]});
    }
    return refusals;
}

// Starts with the UTF-8 byte-order mark. Everything but the run number is fixed, so two heads
// built here differ only in `run`.
std::string JournalHead(int run) {
    return "\xEF\xBB\xBF" + LineBuilder()
                                .Word("Sorvane 0")
                                .Word("journal 2")
                                .Word("run " + std::to_string(run))
                                .Word("rename")
                                .Text(L"x")
                                .Word("2026-12-13 00:00:00")
                                .Word("rows 1")
                                .Sealed();
}

// CREATE_ALWAYS truncates any existing file. A failed open or write goes unreported.
void WriteBytes(const std::wstring& path, const std::string& bytes) {
    const FileHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    DWORD written = 0;
    if (file) WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}
