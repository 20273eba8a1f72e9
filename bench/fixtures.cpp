// Benchmark fixtures and the plainest loops of the Windows calls our routines make.
#include "bench/fixtures.h"

#include <algorithm>
#include <cmath>

#include "toolkit/handle.h"

namespace {

bool IsDots(const wchar_t* name) { return name[0] == L'.' && (!name[1] || (name[1] == L'.' && !name[2])); }
bool IsDirectory(const WIN32_FIND_DATAW& data) { return (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }

// Calls `visit(data)` for every entry of `directory` but "." and "..".
template <typename Visit>
void ForEachEntry(const std::wstring& directory, Visit visit) {
    WIN32_FIND_DATAW data;
    const FindHandle find(FindFirstFileW((directory + L"\\*").c_str(), &data));
    if (!find) return;
    do {
        if (!IsDots(data.cFileName)) visit(data);
    } while (FindNextFileW(find.get(), &data));
}

}  // namespace

BenchFolder::BenchFolder(const std::wstring& name) {
    wchar_t base[MAX_PATH];
    GetTempPathW(MAX_PATH, base);
    path_ = std::wstring(base) + L"sorvane-bench-" + std::to_wstring(GetCurrentProcessId()) + L"-" + name;
    RemoveTree(path_);
    CreateDirectoryW(path_.c_str(), nullptr);
}

BenchFolder::~BenchFolder() { RemoveTree(path_); }

double Now() {
    static const double frequency = [] {
        LARGE_INTEGER value;
        QueryPerformanceFrequency(&value);
        return static_cast<double>(value.QuadPart);
    }();
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) / frequency;
}

void MakeDirectory(const std::wstring& path) { CreateDirectoryW(path.c_str(), nullptr); }

void MakeFile(const std::wstring& path, DWORD size) {
    const HANDLE opened = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (opened == INVALID_HANDLE_VALUE) return;
    const KernelHandle file(opened);
    if (size == 0) return;
    const std::string bytes(size, 'x');
    DWORD written = 0;
    WriteFile(file.get(), bytes.data(), size, &written, nullptr);
}

void RemoveTree(const std::wstring& directory, bool keepRoot) {
    ForEachEntry(directory, [&](const WIN32_FIND_DATAW& data) {
        const std::wstring path = directory + L"\\" + data.cFileName;
        if (IsDirectory(data)) {
            RemoveTree(path);
        } else {
            SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileW(path.c_str());
        }
    });
    if (!keepRoot) RemoveDirectoryW(directory.c_str());
}

void MakeFlatTree(const std::wstring& root, int folders, int filesPerFolder, const wchar_t* extension) {
    for (int folder = 0; folder < folders; ++folder) {
        const std::wstring path = root + L"\\d" + std::to_wstring(folder);
        MakeDirectory(path);
        for (int file = 0; file < filesPerFolder; ++file) MakeFile(path + L"\\f" + std::to_wstring(file) + extension);
    }
}

void RawWalk(const std::wstring& directory, std::vector<std::wstring>& files) {
    ForEachEntry(directory, [&](const WIN32_FIND_DATAW& data) {
        if (!IsDirectory(data)) files.push_back(directory + L"\\" + data.cFileName);
    });
    ForEachEntry(directory, [&](const WIN32_FIND_DATAW& data) {
        if (IsDirectory(data)) RawWalk(directory + L"\\" + data.cFileName, files);
    });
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

void RawRemoveEmpty(const std::wstring& directory) {
    std::vector<std::wstring> children;
    ForEachEntry(directory, [&](const WIN32_FIND_DATAW& data) {
        if (IsDirectory(data)) children.push_back(directory + L"\\" + data.cFileName);
    });
    for (const std::wstring& child : children) {
        if (RawFolderSize(child) == 0)
            RemoveTree(child);
        else
            RawRemoveEmpty(child);
    }
}

double Median(std::vector<double>& values) { return Percentile(values, 0.5); }

double Percentile(std::vector<double>& values, double share) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto index = static_cast<size_t>(std::ceil(share * static_cast<double>(values.size()))) - 1;
    return values[std::min(index, values.size() - 1)];
}
