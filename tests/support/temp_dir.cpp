/*
 * Makes a uniquely named folder under the system temporary path for one test and removes it, with
 * everything in it, when the TempDir is destroyed. Files and folders can be made inside it by code
 * page 936 texts or by wide names. Removal and tree listing go through wide calls, so names the
 * code page cannot hold are reached too. Free helpers check whether a path exists, read a file's
 * bytes, list a tree sorted, and find files beside the running test program.
 */
#include "tests/support/temp_dir.h"

#include <windows.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace {

// Works depth first, emptying each folder before removing it, and ignores every failure. A
// directory that is a reparse point is removed as a link and not entered, so the folder it points
// to keeps its contents.
void RemoveTree(const std::wstring& directory) {
    WIN32_FIND_DATAW data;
    const HANDLE find = FindFirstFileW((directory + L"\\*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = data.cFileName;
            if (name == L"." || name == L"..") continue;
            const std::wstring path = directory + L"\\" + name;
            // Clears read-only and similar attributes first, because DeleteFileW refuses a
            // read-only file.
            SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                !(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
                RemoveTree(path);
            else if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveDirectoryW(path.c_str());
            else
                DeleteFileW(path.c_str());
        } while (FindNextFileW(find, &data));
        FindClose(find);
    }
    // Runs last, since RemoveDirectoryW removes only an empty folder.
    RemoveDirectoryW(directory.c_str());
}

std::wstring Wide(const Text& text) {
    // With a length of -1 the first call counts the terminator: "ab" gives n = 3, so the string
    // holds 2 characters. An n of 0 (failed conversion) or 1 (empty text) yields an empty string
    // and skips the second call.
    const int n = MultiByteToWideChar(936, 0, text.c_str(), -1, nullptr, 0);
    std::wstring wide(n > 0 ? n - 1 : 0, L'\0');
    if (n > 1) MultiByteToWideChar(936, 0, text.c_str(), -1, wide.data(), n);
    return wide;
}

Text Narrow(const std::wstring& wide) {
    const int n = WideCharToMultiByte(936, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
    // Sized the same way as Wide: n includes the terminator, which is not kept in the text's
    // length.
    Text text(n > 0 ? n - 1 : 0, '\0');
    if (n > 1) WideCharToMultiByte(936, 0, wide.c_str(), -1, text.data(), n, nullptr, nullptr);
    return text;
}

}  // namespace

// The process id keeps concurrent test processes apart, and the static counter keeps TempDirs
// within one process apart. A name that already exists moves on to the next number; any other
// failure throws.
TempDir::TempDir() {
    char base[MAX_PATH];
    GetTempPathA(MAX_PATH, base);
    static unsigned counter = 0;
    for (;;) {
        path_ = Text(base) + "sorvane-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++counter);
        if (CreateDirectoryA(path_.c_str(), nullptr)) break;
        if (GetLastError() != ERROR_ALREADY_EXISTS) throw std::runtime_error("cannot create " + path_);
    }
}

// Removal uses the wide form of the path so that files made by their wide names are deleted as
// well.
TempDir::~TempDir() { RemoveTree(Wide(path_)); }

// Cut by character: the second byte of a double-byte name may be 0x5C.
void TempDir::MakeDirectory(const Text& relative) const {
    // CreateDirectoryA makes no missing parents, so each prefix is made in turn: "a\\b" makes
    // path\a, then path\a\b. Failures, including already existing levels, are ignored.
    TextArray names;
    SplitText(relative, "\\", names);
    Text path = path_;
    for (const Text& name : names) {
        path += "\\" + name;
        CreateDirectoryA(path.c_str(), nullptr);
    }
}

void TempDir::MakeFile(const Text& relative, const std::string& content) const {
    const size_t slash = FindLast(relative, "\\");
    if (slash != Text::npos) MakeDirectory(relative.substr(0, slash));
    // Binary mode writes the content bytes exactly, with no line-end translation; missing parent
    // folders were made first.
    std::ofstream file(operator/(relative), std::ios::binary);
    file << content;
    if (!file) throw std::runtime_error("cannot write " + relative);
}

std::wstring TempDir::WidePath() const { return Wide(path_); }

void TempDir::MakeFile(const std::wstring& relative, const std::string& content) const {
    std::wstring path = WidePath();
    // Makes the folder for every prefix that ends before a backslash, shallowest first, ignoring
    // failures.
    for (size_t at = 0, next; (next = relative.find(L'\\', at)) != std::wstring::npos; at = next + 1)
        CreateDirectoryW((path + L"\\" + relative.substr(0, next)).c_str(), nullptr);
    // CREATE_NEW fails on an existing file, so writing the same name twice throws.
    const HANDLE file = CreateFileW((path + L"\\" + relative).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot make a file by its wide name");
    DWORD written = 0;
    const bool wrote = WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
    CloseHandle(file);
    if (!wrote || written != content.size()) throw std::runtime_error("cannot write a file by its wide name");
}

bool FileExists(const std::wstring& path) {
    // INVALID_FILE_ATTRIBUTES covers both a missing path and one that cannot be queried.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool DirectoryExists(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string ReadFileBytes(const std::wstring& path) {
    // The share flags let the file be read while others hold it open for reading or deletion.
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    // Returns "<missing>" rather than an empty string, so an absent file never compares equal to
    // an empty one.
    if (file == INVALID_HANDLE_VALUE) return "<missing>";
    std::string content;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) content.append(buffer, read);
    CloseHandle(file);
    return content;
}

namespace {

// The relative path starts empty, so entries are named from the root down: "sub\\f". Every
// directory is entered, reparse points included, and only files are recorded.
void CollectWideTree(const std::wstring& root, const std::wstring& relative, std::vector<std::wstring>& out) {
    WIN32_FIND_DATAW data;
    const std::wstring base = relative.empty() ? root : root + L"\\" + relative;
    const HANDLE find = FindFirstFileW((base + L"\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        const std::wstring name = data.cFileName;
        if (name == L"." || name == L"..") continue;
        const std::wstring child = relative.empty() ? name : relative + L"\\" + name;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            CollectWideTree(root, child, out);
        else
            out.push_back(child);
    } while (FindNextFileW(find, &data));
    FindClose(find);
}

}  // namespace

std::vector<std::wstring> ListWideTree(const std::wstring& directory) {
    std::vector<std::wstring> out;
    CollectWideTree(directory, L"", out);
    // Sorting by code units makes the result independent of the platform's search order.
    std::sort(out.begin(), out.end());
    return out;
}

bool FileExists(const Text& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool DirectoryExists(const Text& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string ReadFileBytes(const Text& path) {
    // A file that cannot be opened yields an empty string here, unlike the wide overload.
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

Text BuiltFilePath(const Text& name) {
    char path[MAX_PATH] = {};
    // A null module gives the running test program's own path.
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    const Text testProgram(path);
    // Keeps everything up to and including the last backslash; if there is none, npos + 1 wraps to
    // 0 and the bare name is returned.
    return testProgram.substr(0, FindLast(testProgram, "\\") + 1) + name;
}

Text BuiltProgramPath() { return BuiltFilePath("Sorvane.exe"); }

std::vector<Text> ListTree(const Text& directory) {
    std::vector<Text> out;
    // Lists through wide names, then converts each name back.
    for (const std::wstring& relative : ListWideTree(Wide(directory))) out.push_back(Narrow(relative));
    // Sorted again because byte order over the converted texts can differ from wide order.
    std::sort(out.begin(), out.end());
    return out;
}
