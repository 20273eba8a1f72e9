// The record of one batch run, written line by line before each change.
#include "operations/journal.h"

// After windows.h, which it needs.
#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <string_view>

#include "toolkit/directory_walk.h"
#include "toolkit/paths.h"

namespace {

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
constexpr wchar_t kJournalSubfolder[] = L"journal";
constexpr wchar_t kJournalPattern[] = L"*.txt";

#ifndef SORVANE_VERSION
#define SORVANE_VERSION "0.0.0"
#endif

// The fields of one line, joined by tabs.
std::string Fields(std::initializer_list<std::string_view> fields) {
    std::string line;
    for (const std::string_view field : fields) {
        if (!line.empty()) line.push_back('\t');
        line.append(field);
    }
    return line;
}

std::string Utf8OfText(const Text& text) { return ToUtf8(ToWideString(text)); }

std::string Hex(DWORD value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%lX", static_cast<unsigned long>(value));
    return buffer;
}

// "2026-12-13 05:30:12" for the first line; "20261213-053012-123" for the file name, which sorts by time.
std::string LocalTime(const SYSTEMTIME& time, bool forFileName) {
    char buffer[32];
    if (forFileName)
        std::snprintf(buffer, sizeof buffer, "%04u%02u%02u-%02u%02u%02u-%03u", time.wYear, time.wMonth, time.wDay,
                      time.wHour, time.wMinute, time.wSecond, time.wMilliseconds);
    else
        std::snprintf(buffer, sizeof buffer, "%04u-%02u-%02u %02u:%02u:%02u", time.wYear, time.wMonth, time.wDay,
                      time.wHour, time.wMinute, time.wSecond);
    return buffer;
}

// Leaves room for the journal about to be made: the newest kJournalsKept - 1 stay.
void RemoveOldJournals(const std::wstring& folder) {
    const std::vector<std::wstring> journals = JournalsNewestFirst(folder);
    for (size_t i = kJournalsKept - 1; i < journals.size(); ++i) DeleteFileW(journals[i].c_str());
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

JournalLine SplitFields(const std::wstring& line) {
    JournalLine fields;
    size_t start = 0;
    for (;;) {
        const size_t tab = line.find(L'\t', start);
        fields.push_back(line.substr(start, tab - start));
        if (tab == std::wstring::npos) return fields;
        start = tab + 1;
    }
}

bool HasField(const JournalLine& line, std::wstring_view field) {
    return std::find(line.begin(), line.end(), field) != line.end();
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
    RemoveOldJournals(directory);
    SYSTEMTIME now;
    GetLocalTime(&now);
    const std::wstring stem = WithBackslash(directory) + FromUtf8(LocalTime(now, true)) + L' ' + FromUtf8(key);
    // Two runs within one millisecond get a number, never each other's file.
    for (int attempt = 0; attempt < 100 && !file_; ++attempt) {
        path_ = stem + (attempt ? L" " + std::to_wstring(attempt) : L"") + L".txt";
        // Written through at once: what reached the system survives a crash of the program.
        file_.reset(CreateFileW(path_.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file_ && GetLastError() != ERROR_FILE_EXISTS) break;
    }
    if (!file_) {
        path_.clear();
        return;
    }
    std::string first = std::string(kByteOrderMark) + "Sorvane " + SORVANE_VERSION + "\t" + key + "\t" +
                        Utf8OfText(title) + "\t" + LocalTime(now, false) + "\trows " + std::to_string(rows);
    if (preview) first += std::string("\t") + journal_words::kPreview;
    if (!undoes.empty()) first += "\tundoes " + ToUtf8(undoes);
    WriteLine(first);
}

void Journal::WriteLine(const std::string& utf8) {
    if (!file_) return;
    const std::string line = utf8 + "\r\n";
    DWORD written = 0;
    // A full disk ends the journal, never the run.
    if (!WriteFile(file_.get(), line.data(), static_cast<DWORD>(line.size()), &written, nullptr) ||
        written != line.size())
        file_.reset();
}

void Journal::Change(const char* kind, const std::wstring& path, const std::wstring& second) {
    if (!file_) return;
    WriteLine(second.empty() ? Fields({kind, ToUtf8(path)}) : Fields({kind, ToUtf8(path), ToUtf8(second)}));
}

void Journal::ChangeWithAttributes(const char* kind, const std::wstring& path, DWORD attributes) {
    if (!file_) return;
    WriteLine(Fields({kind, ToUtf8(path), Hex(attributes)}));
}

void Journal::NotDone(Outcome why) { WriteLine(Fields({journal_words::kNotDone, OutcomeWords(why)})); }

void Journal::PassedOver(const std::wstring& path, Outcome why) {
    if (!file_) return;
    WriteLine(Fields({journal_words::kPassedOver, ToUtf8(path), OutcomeWords(why)}));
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
    WriteLine(std::string(journal_words::kTotal) + "\tmoved " + std::to_string(totals.moved) + "\tpassed over " +
              std::to_string(totals.PassedOver()) + (reasons.empty() ? "" : " (" + reasons + ")") +
              "\tfolders created " + std::to_string(totals.foldersCreated) + "\tfiles created " +
              std::to_string(totals.filesCreated) + "\tfiles deleted " + std::to_string(totals.filesDeleted) +
              "\tfolders removed " + std::to_string(totals.foldersRemoved) + "\ttime " + time +
              "\tstopped by a close: " + (stopped ? "yes" : "no"));
    if (file_) FlushFileBuffers(file_.get());
    file_.reset();
}

std::optional<std::vector<JournalLine>> ReadJournal(const std::wstring& path) {
    const FileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, 0, nullptr));
    LARGE_INTEGER size{};
    if (!file || !GetFileSizeEx(file.get(), &size)) return std::nullopt;
    std::string bytes(static_cast<size_t>(size.QuadPart), '\0');
    DWORD read = 0;
    if (!bytes.empty() && !ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr))
        return std::nullopt;
    bytes.resize(read);
    if (bytes.starts_with(kByteOrderMark)) bytes.erase(0, sizeof kByteOrderMark - 1);
    std::vector<JournalLine> lines;
    for (const std::string& line : SplitLines(bytes)) lines.push_back(SplitFields(FromUtf8(line)));
    return lines;
}

std::vector<std::wstring> JournalsNewestFirst(const std::wstring& folder) {
    std::vector<std::wstring> names;
    if (folder.empty()) return names;
    const std::wstring base = WithBackslash(folder);
    ListDirectory(base, kJournalPattern, [&](const DirectoryEntry& entry) {
        if (!entry.IsDirectory()) names.push_back(base + std::wstring(entry.name));
        return true;
    });
    // Names begin with their start time, so they sort by it.
    std::sort(names.begin(), names.end(), std::greater<>());
    return names;
}

namespace {

// The first line of a journal, and whether its last line marks it undone:
// asked at every opening of the menu, so only the two ends are read, not
// what may be thousands of lines between them.
bool IsUndoable(const std::wstring& path) {
    constexpr LONGLONG kEnd = 4096;
    const FileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, 0, nullptr));
    LARGE_INTEGER size{};
    if (!file || !GetFileSizeEx(file.get(), &size)) return false;
    const auto readAt = [&](LONGLONG offset, LONGLONG length) {
        std::string bytes(static_cast<size_t>(length), '\0');
        LARGE_INTEGER at{};
        at.QuadPart = offset;
        DWORD read = 0;
        if (!SetFilePointerEx(file.get(), at, nullptr, FILE_BEGIN) ||
            !ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr))
            return std::string();
        bytes.resize(read);
        return bytes;
    };
    std::string head = readAt(0, std::min(size.QuadPart, kEnd));
    if (head.starts_with(kByteOrderMark)) head.erase(0, sizeof kByteOrderMark - 1);
    const JournalLine first = SplitFields(FromUtf8(head.substr(0, head.find_first_of("\r\n"))));
    if (first.size() < 2 || first[1] == FromUtf8(journal_words::kUndoCommand) ||
        HasField(first, FromUtf8(journal_words::kPreview)))
        return false;
    // The mark is appended last, after the totals.
    std::string tail = readAt(std::max<LONGLONG>(0, size.QuadPart - kEnd), std::min(size.QuadPart, kEnd));
    while (!tail.empty() && (tail.back() == '\n' || tail.back() == '\r')) tail.pop_back();
    const size_t lastLine = tail.find_last_of('\n');
    const std::string last = lastLine == std::string::npos ? tail : tail.substr(lastLine + 1);
    return !last.starts_with(std::string(journal_words::kUndone) + "\t");
}

}  // namespace

std::wstring NewestUndoableJournal(const std::wstring& folder) {
    for (const std::wstring& path : JournalsNewestFirst(folder))
        if (IsUndoable(path)) return path;
    return {};
}

void MarkUndone(const std::wstring& path, const std::wstring& undoJournal) {
    const FileHandle file(
        CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file) return;
    SYSTEMTIME now;
    GetLocalTime(&now);
    const std::string line = std::string(journal_words::kUndone) + "\t" + LocalTime(now, false) + "\t" +
                             ToUtf8(undoJournal.substr(undoJournal.rfind(L'\\') + 1)) + "\r\n";
    DWORD written = 0;
    WriteFile(file.get(), line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    FlushFileBuffers(file.get());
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
