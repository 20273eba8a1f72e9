#pragma once
// Benchmark fixtures and the plainest loops of the Windows calls our routines make.
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <string>
#include <vector>

// A fresh folder under the temporary directory, removed with all it holds.
class BenchFolder {
public:
    explicit BenchFolder(const std::wstring& name);
    ~BenchFolder();
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;

    const std::wstring& Path() const { return path_; }

private:
    std::wstring path_;
};

// Seconds on the performance counter: now, and at a value it had.
double Now();
double SecondsOf(LONGLONG counter);

void MakeDirectory(const std::wstring& path);
void MakeFile(const std::wstring& path, DWORD size = 0);
// Removes the folder's content, the folder itself too unless `keepRoot`.
void RemoveTree(const std::wstring& directory, bool keepRoot = false);

// `folders` folders under `root` holding `filesPerFolder` empty files each.
void MakeFlatTree(const std::wstring& root, int folders, int filesPerFolder, const wchar_t* extension = L".dat");

// Baseline: every file beneath `directory`, with its full path.
void RawWalk(const std::wstring& directory, std::vector<std::wstring>& files);

// A file's path before and after a rename.
struct Renaming {
    std::wstring from, to;
};
// The renames the rename command makes beneath `directory`, found with the
// baseline's walk: the n-th file walked is named after its folder, with n and
// its own extension, in the folder it is in.
std::vector<Renaming> PlannedRenames(const std::wstring& directory);
// Baseline: one MoveFileA per renaming, in order.
void RawMoves(const std::vector<Renaming>& renames);
// Baseline of an undo: each renaming taken back (MoveFileA to -> from), the last first.
void RawMovesBack(const std::vector<Renaming>& renames);
// Baseline: the total size of the files beneath `directory`.
ULONGLONG RawFolderSize(const std::wstring& directory);
// Baseline: removes each folder beneath `directory` whose files add up to
// nothing, and `directory` itself when all of it does; one pass, deepest first.
void RawRemoveEmpty(const std::wstring& directory);

// `folders` empty folders under `root`.
void MakeSubfolders(const std::wstring& root, int folders);
// A drop of `paths` as the shell hands it over (wide paths); DragFinish frees it.
HDROP MakeDrop(const std::vector<std::wstring>& paths);
// Baseline of a load: with the list's drawing held, its rows replaced by the
// subfolders of `directory` (one search), numbered from 1; then drawn once.
// Rows go in as cheaply as they can: straight to the list's own procedure.
void RawLoad(HWND list, const std::wstring& directory);
// Baseline of a drop of wide paths: with the list's drawing held, one row per
// path, put in as a load puts them; then drawn once.
void RawDrop(HWND list, HDROP drop);

// The median of the values, which it sorts.
double Median(std::vector<double>& values);
// The value below which `share` (0..1) of the values lie, which it sorts.
double Percentile(std::vector<double>& values, double share);
