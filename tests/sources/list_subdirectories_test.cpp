/*
 * Tests ListSubdirectories against a temporary tree. It appends a folder's immediate
 * subdirectories to a TextArray, as bare names or joined to the folder path, and returns the
 * array's total size. Hidden and system folders are included; files and nested folders are not.
 * Results are sorted before comparing because the listing order is not fixed. Further cases cover
 * a trailing backslash, a drive root, a name whose last byte is a backslash byte, and a directory
 * link, which must be left out.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cctype>

#include "sources/load_subdirectories.h"
#include "tests/support/file_system_tools.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text_paths.h"

namespace {

// Takes the array by value and returns it sorted, leaving the caller's copy as it was.
TextArray Sorted(TextArray array) {
    std::sort(array.begin(), array.end());
    return array;
}

// A folder holding plain, nested, hidden and system subdirectories and some files.
class ListSubdirectoriesTest : public testing::Test {
protected:
    // Five subdirectories, one of them hidden and one system and hidden, with a nested folder and
    // files that must not be listed.
    void SetUp() override {
        root_.MakeDirectory("alpha");
        root_.MakeDirectory("beta\\inner");
        root_.MakeDirectory("hidden");
        root_.MakeDirectory("system");
        root_.MakeDirectory("图片");
        root_.MakeFile("file.txt", "x");
        root_.MakeFile("beta\\nested.txt", "x");
        root_.MakeFile("noext");
        SetFileAttributesA((root_ / "hidden").c_str(), FILE_ATTRIBUTE_HIDDEN);
        SetFileAttributesA((root_ / "system").c_str(), FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_HIDDEN);
        // The attributes are checked so that the listing really covers hidden and system folders.
        ASSERT_TRUE(GetFileAttributesA((root_ / "hidden").c_str()) & FILE_ATTRIBUTE_HIDDEN);
        ASSERT_TRUE(GetFileAttributesA((root_ / "system").c_str()) & FILE_ATTRIBUTE_SYSTEM);
    }

    TempDir root_;
};

TEST_F(ListSubdirectoriesTest, ListsImmediateSubdirectoriesOnly) {
    const Text base = root_.Path();
    const TextArray names{"alpha", "beta", "hidden", "system", "图片"};
    TextArray withPath;
    for (const Text& name : names) withPath.push_back(base + "\\" + name);

    struct Case {
        Text directory;
        bool withPath;
        TextArray expected;
    };
    // With and without a trailing backslash, with and without the path: the results must match, so
    // no doubled separator appears.
    for (const Case& c : {Case{base, true, withPath}, Case{base + "\\", true, withPath}, Case{base, false, names},
                          Case{base + "\\", false, names}}) {
        TextArray results;
        EXPECT_EQ(ListSubdirectories(c.directory, results, c.withPath), 5) << c.directory;
        EXPECT_EQ(Sorted(results), Sorted(c.expected)) << c.directory << " withPath " << c.withPath;
    }
}

TEST_F(ListSubdirectoriesTest, AppendsToWhatTheArrayHolds) {
    TextArray results{"earlier", "rows"};
    // 7 is the 2 entries already there plus the 5 subdirectories, which are appended after them.
    EXPECT_EQ(ListSubdirectories(root_.Path(), results), 7);
    EXPECT_EQ(results[0], "earlier");
    EXPECT_EQ(results[1], "rows");
    EXPECT_EQ(Sorted(TextArray(results.begin() + 2, results.end())),
              Sorted({"alpha", "beta", "hidden", "system", "图片"}));
}

TEST_F(ListSubdirectoriesTest, MissingOrEmptyDirectoryAddsNothing) {
    // A missing folder, a file, a folder without subdirectories and an empty text each leave the
    // array as it was, so the count stays 1.
    for (const Text& directory : {root_ / "missing", root_ / "file.txt", root_ / "alpha", Text()}) {
        TextArray results{"kept"};
        EXPECT_EQ(ListSubdirectories(directory, results, true), 1) << directory;
        EXPECT_EQ(results, TextArray{"kept"});
    }
}

// A name ending in a double-byte character whose second byte is 0x5C still
// needs its own backslash before the subdirectory's name.
TEST(ListSubdirectories, FolderEndingInDoubleByteCharacterWithBackslashTrail) {
    TempDir root;
    const Text folder = "\x81\x5C";
    root.MakeDirectory(folder + "\\inner");
    ASSERT_TRUE(DirectoryExists(root / (folder + "\\inner")));
    TextArray results;
    EXPECT_EQ(ListSubdirectories(root / folder, results, true), 1);
    // The expected entry has the separator right after the folder's name, even though that name
    // already ends in a 0x5C byte.
    EXPECT_EQ(results, TextArray{root / (folder + "\\inner")});
}

TEST(ListSubdirectories, DriveRootGetsExactlyOneBackslash) {
    TextArray results;
    ASSERT_GT(ListSubdirectories("C:\\", results, true), 0);
    TextArray again;
    // "C:" and "C:\" must give the same list.
    ListSubdirectories("C:", again, true);
    EXPECT_EQ(again, results);
    bool windows = false;
    for (const Text& entry : results) {
        EXPECT_EQ(entry.rfind("C:\\", 0), 0u) << entry;
        // Each entry is the root, one backslash and a single name; a Windows folder must appear,
        // compared in lower case.
        EXPECT_EQ(entry.find('\\', 3), Text::npos) << entry;
        Text lower = entry;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        windows = windows || lower == "c:\\windows";
    }
    EXPECT_TRUE(windows);
}

// A linked folder would take batch operations outside the chosen tree.
TEST(ListSubdirectories, LinkedFolderIsNotListed) {
    TempDir outside;
    outside.MakeFile("target\\precious.txt", "data");
    TempDir root;
    root.MakeDirectory("real");
    const DirectoryLink link(outside / "target", root / "link");
    // The test is skipped where DirectoryLink cannot make the link.
    if (!link.Made()) GTEST_SKIP() << "no way to make a directory symlink here (needs Wine and /bin/ln)";
    const DWORD attributes = GetFileAttributesA((root / "link").c_str());
    // Confirms the link is a directory and a reparse point before the listing is checked.
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
    ASSERT_TRUE(attributes & FILE_ATTRIBUTE_DIRECTORY);
    ASSERT_TRUE(attributes & FILE_ATTRIBUTE_REPARSE_POINT);

    TextArray results;
    // Only "real" is listed, so the count is 1.
    EXPECT_EQ(ListSubdirectories(root.Path(), results, true), 1);
    EXPECT_EQ(results, TextArray{root / "real"});
}

}  // namespace
