// The record of one batch run, written line by line before each change.
#include "operations/journal.h"

// After windows.h, which it needs.
#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "toolkit/directory_walk.h"
#include "toolkit/paths.h"

namespace {

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
constexpr size_t kByteOrderMarkSize = sizeof kByteOrderMark - 1;
constexpr wchar_t kJournalSubfolder[] = L"journal";
constexpr wchar_t kJournalPattern[] = L"*.txt";
constexpr char kRunPrefix[] = "run ";
// Journals are read in blocks of this size, whatever their length.
constexpr size_t kBlock = 64 * 1024;
// The first and the last line of a journal fit in this much.
constexpr size_t kEndLength = 4096;

#ifndef SORVANE_VERSION
#define SORVANE_VERSION "0.0.0"
#endif

// "2026-12-13 05:30:12" for the lines; "20261213-053012" for the file name.
std::string LocalTime(bool forFileName) {
    SYSTEMTIME time;
    GetLocalTime(&time);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, forFileName ? "%04u%02u%02u-%02u%02u%02u" : "%04u-%02u-%02u %02u:%02u:%02u",
                  time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute, time.wSecond);
    return buffer;
}

FileHandle OpenToRead(const std::wstring& path) {
    return FileHandle(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, 0, nullptr));
}

uint64_t SizeOf(HANDLE file) {
    LARGE_INTEGER size{};
    return GetFileSizeEx(file, &size) ? static_cast<uint64_t>(size.QuadPart) : 0;
}

// Up to `length` bytes from `offset`; fewer at the end of the file or on an error.
std::string ReadAt(HANDLE file, uint64_t offset, size_t length) {
    std::string bytes(length, '\0');
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD read = 0;
    if (!ReadFile(file, bytes.data(), static_cast<DWORD>(length), &read, &at)) read = 0;
    bytes.resize(read);
    return bytes;
}

// Visits each line of [begin, end), which ends with CR LF, last first, until `visit` says stop.
void ForEachLineLastFirst(HANDLE file, uint64_t begin, uint64_t end, FunctionRef<bool(std::string_view)> visit) {
    std::string pending;  // from `at` to the end of the lines not yet visited
    for (uint64_t at = end; at > begin || !pending.empty();) {
        if (at > begin) {
            const size_t length = static_cast<size_t>(std::min<uint64_t>(kBlock, at - begin));
            at -= length;
            std::string block = ReadAt(file, at, length);
            if (block.size() != length) return;
            pending.insert(0, block);
        }
        size_t lineEnd = pending.size();  // just past a line's CR LF
        for (;;) {
            // The line feed before this line's CR LF; a block may end between a CR and its LF.
            const size_t feed = lineEnd >= 3 ? pending.rfind('\n', lineEnd - 3) : std::string::npos;
            if (feed == std::string::npos && at > begin) {
                pending.resize(lineEnd);
                break;
            }
            if (lineEnd < 2) {
                pending.clear();
                break;
            }
            const size_t start = feed == std::string::npos ? 0 : feed + 1;
            if (!visit(std::string_view(pending).substr(start, lineEnd - 2 - start))) return;
            lineEnd = start;
        }
    }
}

bool HasField(const JournalLine& line, std::wstring_view field) {
    return std::find(line.begin(), line.end(), field) != line.end();
}

std::vector<std::string_view> RawFields(std::string_view line) {
    std::vector<std::string_view> fields;
    for (size_t start = 0;;) {
        const size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
        if (tab == std::string_view::npos) return fields;
        start = tab + 1;
    }
}

// What the first line says: the format, the run's number, the command.
void ReadFirstLine(std::string_view head, JournalSummary& summary) {
    if (head.starts_with(kByteOrderMark)) head.remove_prefix(kByteOrderMarkSize);
    const size_t end = head.find("\r\n");
    if (end == std::string_view::npos) return;
    const std::string_view first = head.substr(0, end);
    const std::wstring undoWord = FromUtf8(journal_words::kUndoCommand),
                       previewWord = FromUtf8(journal_words::kPreview);
    if (const auto line = ProvenLine(first);
        line && line->size() >= 4 && (*line)[1] == FromUtf8(journal_words::kFormat)) {
        const std::string runField = ToUtf8((*line)[2]);
        if (!runField.starts_with(kRunPrefix)) return;
        summary.run = std::strtoll(runField.c_str() + sizeof kRunPrefix - 1, nullptr, 10);
        summary.undo = (*line)[3] == undoWord;
        summary.preview = HasField(*line, previewWord);
        summary.format = JournalSummary::Format::Current;
        return;
    }
    // The earlier format: plain tab-separated text, its command second.
    if (!first.starts_with("Sorvane ")) return;
    const std::vector<std::string_view> fields = RawFields(first);
    if (fields.size() < 2) return;
    summary.undo = fields[1] == journal_words::kUndoCommand;
    summary.preview = std::find(fields.begin(), fields.end(), journal_words::kPreview) != fields.end();
    summary.format = JournalSummary::Format::Earlier;
}

// Whether the last line, ended by CR LF, is the mark of an undo.
bool EndsUndone(std::string tail, JournalSummary::Format format) {
    if (!tail.ends_with("\r\n")) return false;
    tail.resize(tail.size() - 2);
    const size_t feed = tail.rfind('\n');
    const std::string_view last = std::string_view(tail).substr(feed == std::string::npos ? 0 : feed + 1);
    if (ProvenKind(last) == std::string_view(journal_words::kUndone)) return true;
    // The earlier format's mark carried no check value.
    return format == JournalSummary::Format::Earlier && last.starts_with(std::string(journal_words::kUndone) + "\t");
}

bool NewerThan(const JournalSummary& a, const JournalSummary& b) {
    const bool aCurrent = a.format == JournalSummary::Format::Current;
    const bool bCurrent = b.format == JournalSummary::Format::Current;
    if (aCurrent != bCurrent) return aCurrent;
    if (aCurrent && a.run != b.run) return a.run > b.run;
    // Earlier journals' names begin with their start time.
    return a.path > b.path;
}

// Leaves room for the journal about to be made: kJournalsKept real runs not
// yet undone, and as many other journals, counting the new one.
void RemoveOldJournals(const std::vector<JournalSummary>& newestFirst, bool newIsRealRun) {
    size_t real = newIsRealRun ? 1 : 0, other = newIsRealRun ? 0 : 1;
    for (const JournalSummary& journal : newestFirst) {
        size_t& kept = journal.Undoable() ? real : other;
        if (kept < kJournalsKept)
            ++kept;
        else
            DeleteFileW(journal.path.c_str());
    }
}

std::string Padded(int64_t run) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%06lld", static_cast<long long>(run));
    return buffer;
}

}  // namespace

int JournalTotals::PassedOver() const {
    int total = 0;
    for (const auto& [reason, count] : passedOver) total += count;
    return total;
}

std::string ToUtf8(const std::wstring& wide) {
    if (wide.empty()) return {};
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), size, nullptr, nullptr);
    return utf8;
}

std::wstring FromUtf8(const std::string& utf8) {
    if (utf8.empty()) return {};
    const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), size);
    return wide;
}

std::wstring JournalFolder(const Text& configDirectory) {
    if (configDirectory.empty()) return {};
    return WithBackslash(ToWideString(configDirectory)) + kJournalSubfolder;
}

Journal::Journal(const Text& folder, const char* key, const Text& title, int rows, bool preview,
                 const std::wstring& undoes) {
    const std::wstring directory = JournalFolder(folder);
    if (directory.empty()) return;
    CreateDirectoryW(directory.c_str(), nullptr);
    const std::vector<JournalSummary> journals = JournalsNewestFirst(directory);
    const bool undo = std::string_view(key) == journal_words::kUndoCommand;
    RemoveOldJournals(journals, !preview && !undo);
    // The program's own order, never the clock: one past the newest journal.
    int64_t run = 1;
    for (const JournalSummary& journal : journals) run = std::max(run, journal.run + 1);
    const std::string time = LocalTime(true);
    // Another instance may take a number meanwhile: the next one is free.
    for (int attempt = 0; attempt < 100; ++attempt, ++run) {
        path_ = WithBackslash(directory) + FromUtf8(Padded(run) + " " + time + " " + key) + L".txt";
        // Each line reaches the system as it is written, so a crash of the
        // program keeps it; a power cut may lose the last ones (not written through).
        file_.reset(CreateFileW(path_.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file_ || GetLastError() != ERROR_FILE_EXISTS) break;
    }
    if (!file_) {
        path_.clear();
        return;
    }
    LineBuilder first;
    first.Word("Sorvane " SORVANE_VERSION)
        .Word(journal_words::kFormat)
        .Word(kRunPrefix + std::to_string(run))
        .Word(key)
        .Text(ToWideString(title))
        .Word(LocalTime(false))
        .Word("rows " + std::to_string(rows));
    if (preview) first.Word(journal_words::kPreview);
    if (!undoes.empty()) first.Word("undoes").Text(std::wstring(LastName(undoes)));
    WriteLine(kByteOrderMark + first.Sealed());
}

void Journal::WriteLine(const std::string& sealed) {
    if (!file_) return;
    DWORD written = 0;
    // A full disk ends the journal, never the run.
    if (!WriteFile(file_.get(), sealed.data(), static_cast<DWORD>(sealed.size()), &written, nullptr) ||
        written != sealed.size())
        file_.reset();
}

void Journal::Write(const JournalEntry& entry) {
    if (file_) WriteLine(SealedLine(entry));
}

void Journal::Finish(const JournalTotals& totals, bool stopped) {
    if (!file_) return;
    std::string reasons;
    for (const auto& [reason, count] : totals.passedOver) {
        if (!reasons.empty()) reasons.append(", ");
        reasons.append(reason).append(" ").append(std::to_string(count));
    }
    const double seconds = static_cast<double>(GetTickCount64() - started_) / 1000.0;
    char time[32];
    std::snprintf(time, sizeof time, "%.2f s", seconds);
    WriteLine(
        LineBuilder()
            .Word(journal_words::kTotal)
            .Word("moved " + std::to_string(totals.moved))
            .Word("passed over " + std::to_string(totals.PassedOver()) + (reasons.empty() ? "" : " (" + reasons + ")"))
            .Word("folders created " + std::to_string(totals.foldersCreated))
            .Word("files created " + std::to_string(totals.filesCreated))
            .Word("files deleted " + std::to_string(totals.filesDeleted))
            .Word("folders removed " + std::to_string(totals.foldersRemoved))
            .Word(std::string("time ") + time)
            .Word(std::string("stopped by a close: ") + (stopped ? "yes" : "no"))
            .Sealed());
    if (file_) FlushFileBuffers(file_.get());
    file_.reset();
}

JournalSummary SummaryOf(const std::wstring& path) {
    JournalSummary summary;
    summary.path = path;
    const FileHandle file = OpenToRead(path);
    if (!file) return summary;
    // Asked at every opening of the menu: only the two ends are read.
    ReadFirstLine(ReadAt(file.get(), 0, kEndLength), summary);
    if (summary.format == JournalSummary::Format::Unreadable) return summary;
    const uint64_t size = SizeOf(file.get());
    const uint64_t tailStart = size > kEndLength ? size - kEndLength : 0;
    summary.undone = EndsUndone(ReadAt(file.get(), tailStart, static_cast<size_t>(size - tailStart)), summary.format);
    return summary;
}

std::vector<JournalSummary> JournalsNewestFirst(const std::wstring& folder) {
    std::vector<JournalSummary> journals;
    if (folder.empty()) return journals;
    const std::wstring base = WithBackslash(folder);
    ListDirectory(base, kJournalPattern, [&](const DirectoryEntry& entry) {
        if (!entry.IsDirectory()) journals.push_back(SummaryOf(base + std::wstring(entry.name)));
        return true;
    });
    std::sort(journals.begin(), journals.end(), NewerThan);
    return journals;
}

std::optional<JournalSummary> NewestUndoableJournal(const std::wstring& folder) {
    for (const JournalSummary& journal : JournalsNewestFirst(folder))
        if (journal.Undoable()) return journal;
    return std::nullopt;
}

void MarkUndone(const std::wstring& path, const std::wstring& undoJournal) {
    const FileHandle file(CreateFileW(path.c_str(), GENERIC_READ | FILE_APPEND_DATA, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, 0, nullptr));
    if (!file) return;
    const uint64_t size = SizeOf(file.get());
    // A line cut by a crash is ended first, so the mark is a line of its own.
    std::string line = size >= 2 && ReadAt(file.get(), size - 2, 2) == "\r\n" ? "" : "\r\n";
    line += LineBuilder()
                .Word(journal_words::kUndone)
                .Word(LocalTime(false))
                .Text(std::wstring(LastName(undoJournal)))
                .Sealed();
    DWORD written = 0;
    WriteFile(file.get(), line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    FlushFileBuffers(file.get());
}

void ForEachJournalLine(HANDLE file, FunctionRef<bool(std::string_view, uint64_t)> visit) {
    const uint64_t first = ReadAt(file, 0, kByteOrderMarkSize) == kByteOrderMark ? kByteOrderMarkSize : 0;
    std::string pending;
    uint64_t pendingStart = first;
    for (uint64_t at = first;;) {
        const std::string block = ReadAt(file, at, kBlock);
        if (block.empty()) return;
        at += block.size();
        pending += block;
        size_t start = 0;
        for (size_t feed; (feed = pending.find('\n', start)) != std::string::npos; start = feed + 1) {
            if (feed == start || pending[feed - 1] != '\r') return;
            if (!visit(std::string_view(pending).substr(start, feed - 1 - start), pendingStart + feed + 1)) return;
        }
        pending.erase(0, start);
        pendingStart += start;
    }
}

JournalChanges::JournalChanges(const std::wstring& path) : file_(OpenToRead(path)) {
    if (file_) Scan();
}

// Finds where the proven lines end and counts the changes they announce.
void JournalChanges::Scan() {
    bool first = true, afterChange = false;
    ForEachJournalLine(file_.get(), [&](std::string_view text, uint64_t next) {
        const auto line = ProvenLine(text);
        if (!line) return false;
        if (first) {
            first = false;
            begin_ = end_ = next;
            return true;
        }
        end_ = next;
        const auto entry = EntryOf(*line);
        if (entry && entry->IsChange()) {
            ++count_;
            afterChange = true;
            return true;
        }
        if (entry && entry->kind == JournalEntry::Kind::NotDone && afterChange) --count_;
        afterChange = false;
        return true;
    });
}

void JournalChanges::LastFirst(FunctionRef<bool(const JournalEntry&)> visit) const {
    if (!file_ || end_ <= begin_) return;
    bool refused = false;
    ForEachLineLastFirst(file_.get(), begin_, end_, [&](std::string_view text) {
        const auto line = ProvenLine(text);
        if (!line) return false;
        // A proven line that holds no entry (the totals, a mark, or one ill-formed) is passed by.
        const auto entry = EntryOf(*line);
        if (entry && entry->kind == JournalEntry::Kind::NotDone) {
            refused = true;
            return true;
        }
        if (!entry || !entry->IsChange()) {
            refused = false;
            return true;
        }
        // A change the system refused right after it was announced was never made.
        if (std::exchange(refused, false)) return true;
        return visit(*entry);
    });
}

namespace {
JournalViewer journalViewer = nullptr;
}  // namespace

void SetJournalViewer(JournalViewer viewer) { journalViewer = viewer; }

void OpenJournal(const std::wstring& path) {
    if (path.empty()) return;
    if (journalViewer) return journalViewer(path);
    ShellExecuteW(nullptr, L"open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}
