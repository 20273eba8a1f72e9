/*
 * Lets tests with code page 936 text fixtures call the program's wide path routines. W converts
 * texts to wide strings. N converts back exactly; where that fails it records a non-fatal test
 * failure and returns whatever ToAnsiExact left. Each wrapper converts its arguments, calls the
 * wide routine of the same name, and converts any results back, so no narrow code path is
 * involved.
 */
#include "tests/support/text_paths.h"

#include <gtest/gtest.h>

#include "sources/load_subdirectories.h"
#include "toolkit/enumerate.h"
#include "toolkit/file_tree.h"
#include "windows/main_window.h"

std::wstring W(const Text& text) { return ToWideString(text); }

PathList W(const TextArray& texts) {
    PathList paths;
    for (const Text& text : texts) paths.push_back(W(text));
    return paths;
}

Text N(std::wstring_view wide) {
    Text text;
    // EXPECT_TRUE lets the test go on after the failure, and the test is still marked failed.
    EXPECT_TRUE(ToAnsiExact(std::wstring(wide), text)) << "no exact code page 936 form";
    return text;
}

TextArray N(const PathList& paths) {
    TextArray texts;
    for (const std::wstring& path : paths) texts.push_back(N(path));
    return texts;
}

int EnumerateFiles(const Text& directory, const Text& patterns, TextArray& results, bool withPath, bool recursive,
                   const StopCheck& stop, Disk& disk) {
    // The caller's entries go in as well, since the wide routine may keep what the array held; the
    // whole array is then replaced by the converted outcome.
    PathList paths = W(results);
    const int count = EnumerateFiles(W(directory), patterns, paths, withPath, recursive, stop, disk);
    results = N(paths);
    return count;
}

int64_t FolderSize(const Text& path, const StopCheck& stop, Disk& disk) { return FolderSize(W(path), stop, disk); }

bool DeleteTree(const Text& path, const StopCheck& stop, Disk& disk) { return DeleteTree(W(path), stop, disk); }

int ListSubdirectories(const Text& directory, TextArray& results, bool withPath) {
    PathList paths = W(results);
    const int count = ListSubdirectories(W(directory), paths, withPath);
    results = N(paths);
    return count;
}

void AddDirectoryRow(const Text& path) { AddDirectoryRow(W(path)); }
void AddDirectoryRows(const TextArray& paths) { AddDirectoryRows(W(paths)); }

// Gives TreeSurvey's own summed size for the folder.
int64_t SumFolderSize(const Text& path, const StopCheck& stop, Disk& disk) {
    return TreeSurvey(W(path), stop, disk).Size();
}

int EnumerateSubdirectories(const Text& directory, TextArray& results, bool withPath, bool recursive,
                            const StopCheck& stop, Disk& disk) {
    // Starts from an empty list and appends the converted names after what results held, so
    // earlier entries stay in front; the count is the routine's own.
    PathList paths;
    const int count = recursive ? TreeSurvey(W(directory), stop, disk).AppendSubdirectories(paths, withPath)
                                : AppendSubdirectories(W(directory), paths, withPath, disk);
    for (const Text& text : N(paths)) results.push_back(text);
    return count;
}
