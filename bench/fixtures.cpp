// Benchmark fixtures and the plainest loops of the Windows calls our routines make.
#include "bench/fixtures.h"

#include <commctrl.h>
#include <shlobj.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cwchar>
#include <string>

#include "toolkit/handle.h"

namespace {

// True only for exactly "." or ".."; names such as "..x" or ".git" fail the second test, so the
// loop below still visits them.
bool IsDots(const wchar_t* name) { return name[0] == L'.' && (!name[1] || (name[1] == L'.' && !name[2])); }
bool IsDirectory(const WIN32_FIND_DATAW& data) { return (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }

// Calls `visit(data)` for every entry of `directory` but "." and "..".
template <typename Visit>
void ForEachEntry(const std::wstring& directory, Visit visit) {
    WIN32_FIND_DATAW data;
    // The pattern "folder\*" matches every entry, and FindFirstFileW already fills `data` with the
    // first match, which is why the loop tests at its end.
    const FindHandle find(FindFirstFileW((directory + L"\\*").c_str(), &data));
    // A folder that cannot be searched is visited as if empty.
    if (!find) return;
    do {
        if (!IsDots(data.cFileName)) visit(data);
    } while (FindNextFileW(find.get(), &data));
}

// A message for the list's own procedure: the cheapest way a row gets in,
// past what the program layers on the list (under Wine the common controls'
// subclass list costs a round trip to the server per message).
LRESULT ToList(HWND list, UINT message, WPARAM wParam, const void* data) {
    // Read on the first call and kept for every later call, whatever list is passed.
    static const auto procedure = reinterpret_cast<WNDPROC>(GetClassLongPtrA(list, GCLP_WNDPROC));
    // Calling the class procedure directly skips the subclass procedures set on this window, so
    // the message goes straight to the list's own handler.
    return CallWindowProcA(procedure, list, message, wParam, reinterpret_cast<LPARAM>(data));
}

// Row `row` of a list: its number, then its path.
void InsertRow(HWND list, int row, const std::wstring& path) {
    // Rows show numbers from 1: row 0 shows "1" and row 9 shows "10".
    std::wstring number = std::to_wstring(row + 1);
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = row;
    // `number` lives until both messages are sent, so the pointer stays valid while the list
    // copies the text.
    item.pszText = number.data();
    // This message creates the row with only its first column; the path goes into column 1 by a
    // second message, which takes the row index in wParam.
    ToList(list, LVM_INSERTITEMW, 0, &item);
    LVITEMW cell{};
    cell.iSubItem = 1;
    cell.pszText = const_cast<wchar_t*>(path.c_str());
    ToList(list, LVM_SETITEMTEXTW, row, &cell);
}

// Holds the list's drawing while `fill` puts rows in, then draws it once.
template <typename Fill>
void HeldWhile(HWND list, Fill fill) {
    // With drawing held, the list does not repaint after each insertion. Turning drawing back on
    // does not paint by itself, so the invalidation and UpdateWindow give one full paint.
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    fill();
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
    UpdateWindow(list);
}

}  // namespace

BenchFolder::BenchFolder(const std::wstring& name) {
    wchar_t base[MAX_PATH];
    GetTempPathW(MAX_PATH, base);
    // The process id keeps two benchmark processes apart, so process 4200 with name "walk" gets
    // "sorvane-bench-4200-walk" under the temporary folder. GetTempPathW's path already ends with
    // a backslash.
    path_ = std::wstring(base) + L"sorvane-bench-" + std::to_wstring(GetCurrentProcessId()) + L"-" + name;
    // Clears whatever an earlier run left at this path before the folder is made.
    RemoveTree(path_);
    CreateDirectoryW(path_.c_str(), nullptr);
}

BenchFolder::~BenchFolder() { RemoveTree(path_); }

double SecondsOf(LONGLONG counter) {
    // The frequency is read once, on the first call. At 10,000,000 ticks per second, a counter of
    // 30,000,000 gives 3.0 seconds.
    static const double frequency = [] {
        LARGE_INTEGER value;
        QueryPerformanceFrequency(&value);
        return static_cast<double>(value.QuadPart);
    }();
    return static_cast<double>(counter) / frequency;
}

double Now() {
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    // The origin is arbitrary, so only the difference between two calls means anything.
    return SecondsOf(counter.QuadPart);
}

void MakeDirectory(const std::wstring& path) { CreateDirectoryW(path.c_str(), nullptr); }

void MakeFile(const std::wstring& path, DWORD size) {
    // CREATE_ALWAYS truncates a file that already exists; share mode 0 keeps other opens out while
    // it is written.
    const HANDLE opened = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (opened == INVALID_HANDLE_VALUE) return;
    const KernelHandle file(opened);
    // A size of 0 leaves the created file empty, with no write.
    if (size == 0) return;
    // The content is `size` copies of 'x', written in one call.
    const std::string bytes(size, 'x');
    DWORD written = 0;
    WriteFile(file.get(), bytes.data(), size, &written, nullptr);
}

void RemoveTree(const std::wstring& directory, bool keepRoot) {
    ForEachEntry(directory, [&](const WIN32_FIND_DATAW& data) {
        const std::wstring path = directory + L"\\" + data.cFileName;
        if (IsDirectory(data)) {
            // keepRoot takes its default of false here, so each subfolder goes whole.
            RemoveTree(path);
        } else {
            // Clearing the attributes first lets read-only files be deleted too.
            SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileW(path.c_str());
        }
    });
    if (!keepRoot) RemoveDirectoryW(directory.c_str());
}

void MakeFlatTree(const std::wstring& root, int folders, int filesPerFolder, const wchar_t* extension) {
    for (int folder = 0; folder < folders; ++folder) {
        // Folders are named "d" plus their index and files "f" plus theirs: 2 folders of 3 files
        // give d0\f0.dat through d1\f2.dat, six files.
        const std::wstring path = root + L"\\d" + std::to_wstring(folder);
        MakeDirectory(path);
        for (int file = 0; file < filesPerFolder; ++file) MakeFile(path + L"\\f" + std::to_wstring(file) + extension);
    }
}

void RawWalk(const std::wstring& directory, std::vector<std::wstring>& files) {
    // One search per folder; its subfolders are walked after its files, so the list comes out as ours does.
    std::vector<std::wstring> subfolders;
    ForEachEntry(directory, [&](const WIN32_FIND_DATAW& data) {
        (IsDirectory(data) ? subfolders : files).push_back(directory + L"\\" + data.cFileName);
    });
    // All of a folder's files are listed before the files of any of its subfolders.
    for (const std::wstring& subfolder : subfolders) RawWalk(subfolder, files);
}

std::vector<Renaming> PlannedRenames(const std::wstring& directory) {
    std::vector<std::wstring> files;
    RawWalk(directory, files);
    std::vector<Renaming> renames;
    renames.reserve(files.size());
    int number = 0;
    for (std::wstring& file : files) {
        const size_t slash = file.rfind(L'\\');
        // The backslash before the last one marks where the file's folder name begins.
        const size_t folderSlash = file.rfind(L'\\', slash - 1);
        // A dot counts only if it comes after the last backslash, so "a.b\file" has no extension.
        const size_t dot = file.rfind(L'.');
        const std::wstring extension = dot != std::wstring::npos && dot > slash ? file.substr(dot) : std::wstring();
        // For "C:\t\d0\f3.dat" walked fifth, the new path is "C:\t\d0\d05.dat": the same folder,
        // the folder's name, then 5 and ".dat".
        std::wstring to = file.substr(0, slash + 1) + file.substr(folderSlash + 1, slash - folderSlash - 1) +
                          std::to_wstring(++number) + extension;
        // `file` is moved out because the walked list is not used again.
        renames.push_back({std::move(file), std::move(to)});
    }
    return renames;
}

void RawMoves(const std::vector<Renaming>& renames) {
    // Each move runs in plan order, whatever became of the one before it.
    for (const Renaming& rename : renames) MoveFileW(rename.from.c_str(), rename.to.c_str());
}

void RawMovesBack(const std::vector<Renaming>& renames) {
    // Going from the last renaming back to the first takes the moves back in the reverse of
    // RawMoves' order.
    for (auto rename = renames.rbegin(); rename != renames.rend(); ++rename)
        MoveFileW(rename->to.c_str(), rename->from.c_str());
}

ULONGLONG RawFolderSize(const std::wstring& directory) {
    ULONGLONG size = 0;
    ForEachEntry(directory, [&](const WIN32_FIND_DATAW& data) {
        if (IsDirectory(data))
            size += RawFolderSize(directory + L"\\" + data.cFileName);
        else
            size += (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    });
    return size;
}

namespace {

// One pass, deepest first: the size of `directory`, whose empty subfolders are
// removed when it is not empty itself (an empty one goes whole, with its parent).
ULONGLONG RemoveEmptyBeneath(const std::wstring& directory) {
    ULONGLONG size = 0;
    std::vector<std::wstring> empty;
    ForEachEntry(directory, [&](const WIN32_FIND_DATAW& data) {
        const std::wstring path = directory + L"\\" + data.cFileName;
        if (!IsDirectory(data)) {
            size += (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
        } else if (const ULONGLONG inner = RemoveEmptyBeneath(path); inner == 0) {
            empty.push_back(path);
        } else {
            size += inner;
        }
    });
    // When this folder totals zero, its empty subfolders are kept, so its caller can remove it
    // whole in one call. Zero-byte files inside removed folders go too.
    if (size != 0)
        for (const std::wstring& folder : empty) RemoveTree(folder);
    return size;
}

}  // namespace

void RawRemoveEmpty(const std::wstring& directory) {
    // For a\b\c with no bytes anywhere, every level returns 0 and only this call removes anything:
    // the whole tree at a.
    if (RemoveEmptyBeneath(directory) == 0) RemoveTree(directory);
}

void MakeSubfolders(const std::wstring& root, int folders) {
    for (int folder = 0; folder < folders; ++folder) MakeDirectory(root + L"\\d" + std::to_wstring(folder));
}

void RawLoad(HWND list, const std::wstring& directory) {
    HeldWhile(list, [&] {
        // The old rows are cleared while drawing is held, so the emptied list is never painted.
        ToList(list, LVM_DELETEALLITEMS, 0, nullptr);
        const std::wstring folder = directory + L"\\";
        int row = 0;
        ForEachEntry(directory, [&](const WIN32_FIND_DATAW& data) {
            // Reparse points, such as junctions and symbolic links, are left out.
            if (IsDirectory(data) && !(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
                InsertRow(list, row++, folder + data.cFileName);
        });
    });
}

void RawDrop(HWND list, HDROP drop) {
    HeldWhile(list, [&] {
        // New rows go after the ones already in the list.
        int row = static_cast<int>(ToList(list, LVM_GETITEMCOUNT, 0, nullptr));
        // The list in one pass, as ours reads it: DragQueryFile would walk it from its start for every path.
        const auto* const header = static_cast<const DROPFILES*>(GlobalLock(drop));
        // pFiles is a byte offset from the start of the header to the path list. The paths are
        // read as wide, as MakeDrop marks them.
        const auto* path = reinterpret_cast<const wchar_t*>(reinterpret_cast<const BYTE*>(header) + header->pFiles);
        // The list is a run of zero-terminated paths ended by an empty one; each step skips a path
        // and its terminator.
        for (; *path; path += std::wcslen(path) + 1) InsertRow(list, row++, path);
        GlobalUnlock(drop);
        // DragFinish frees the drop, so the handle is not used afterwards.
        DragFinish(drop);
    });
}

HDROP MakeDrop(const std::vector<std::wstring>& paths) {
    std::wstring list;
    // Each path gets its own terminator and the list gets one more: {"a","bc"} gives "a\0bc\0\0",
    // 6 wide characters or 12 bytes.
    for (const std::wstring& path : paths) list += path + L'\0';
    list += L'\0';
    const size_t bytes = list.size() * sizeof(wchar_t);
    // GMEM_ZEROINIT leaves every header field not set below at zero.
    const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + bytes);
    if (!memory) return nullptr;
    auto* const header = static_cast<DROPFILES*>(GlobalLock(memory));
    header->pFiles = sizeof(DROPFILES);
    header->fWide = TRUE;
    // header + 1 is the first byte past the header, which is where pFiles points.
    std::memcpy(header + 1, list.data(), bytes);
    GlobalUnlock(memory);
    return static_cast<HDROP>(memory);
}

// With an even count this gives the lower middle value: of 4 values, the 2nd smallest.
double Median(std::vector<double>& values) { return Percentile(values, 0.5); }

double Percentile(std::vector<double>& values, double share) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    // Nearest rank: with 10 values and share 0.9, ceil(9) - 1 = 8, the 9th smallest value. The
    // clamp below keeps a share above 1 on the largest value.
    const auto index = static_cast<size_t>(std::ceil(share * static_cast<double>(values.size()))) - 1;
    return values[std::min(index, values.size() - 1)];
}
