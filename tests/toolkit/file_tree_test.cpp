/*
 * Tests the folder tools, on real temporary folders and on an in-memory NamedDisk. SumFolderSize
 * and FolderSize must agree on each SizeCase. TreeSurvey must size every subdirectory in one walk.
 * EnumerateSubdirectories must append subdirectories in a fixed order. DeleteTree must remove only
 * empty files not held open for writing, plus the folders they leave empty, and never enter or
 * remove a link. A size of -1 marks a folder that cannot be measured: missing, a file, stopped,
 * the empty path, or holding a directory link at any depth. Tests that need links skip when
 * DirectoryLink reports it could not make one.
 */
#include "toolkit/file_tree.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <functional>
#include <map>

#include "tests/support/disk_tools.h"
#include "tests/support/file_system_tools.h"
#include "tests/support/named_disk.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text_paths.h"
#include "toolkit/handle.h"

namespace {

// 2^32 bytes, one more than an unsigned 32-bit count can hold; the cases below land exactly on it
// and just past it.
constexpr int64_t kFourGiB = int64_t{1} << 32;

// One folder to measure: how it is built inside the root, and what it adds up to.
struct SizeCase {
    const char* name;
    // Runs in SetUp against the fresh root before the measured path is formed.
    std::function<void(const TempDir&)> build;
    Text measured;  // relative to the root
    // Expected total in bytes, or -1 where the measured path is missing or is not a folder.
    int64_t size;
};
// Lets gtest print a case by its name instead of dumping the bytes of the std::function.
void PrintTo(const SizeCase& c, std::ostream* out) { *out << c.name; }

const SizeCase kSizeCases[] = {
    {"EmptyFolder", [](const TempDir& root) { root.MakeDirectory("d"); }, "d", 0},
    {"ZeroByteFilesAtEveryDepth",
     [](const TempDir& root) {
         // Every file is empty, at depths one to three and inside a dot-named folder, so the total
         // must stay 0 however deep the walk goes.
         for (const char* file : {"d\\a", "d\\x\\b", "d\\x\\y\\c", "d\\.hidden\\e"}) root.MakeFile(file);
         // An empty subfolder beside the files must add nothing either.
         root.MakeDirectory("d\\z");
     },
     "d", 0},
    {"OneByteDeepDown",
     [](const TempDir& root) {
         root.MakeFile("d\\a");
         // The only byte lies four levels down, so a total of 1 proves the walk descends past the
         // first level.
         root.MakeFile("d\\x\\y\\z\\b", "1");
     },
     "d", 1},
    {"HiddenAndSystemFilesCount",
     [](const TempDir& root) {
         // 2 + 3 + 4 = 9: hidden, system and read-only attributes must not drop a file from the
         // sum.
         root.MakeFile("d\\.dot", "12");
         root.MakeFile("d\\sys", "345");
         SetFileAttributesA((root / "d\\sys").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
         root.MakeFile("d\\ro", "6789");
         SetFileAttributesA((root / "d\\ro").c_str(), FILE_ATTRIBUTE_READONLY);
     },
     "d", 9},
    // Counted in 64 bits: a 32-bit total would read 0.
    {"ExactlyFourGiB",
     [](const TempDir& root) {
         root.MakeDirectory("d");
         // ASSERT_TRUE inside this lambda returns only from the lambda; the recorded failure still
         // fails the test.
         ASSERT_TRUE(MakeSizedFile(root / "d\\big", kFourGiB));
     },
     "d", kFourGiB},
    {"FourGiBAndMoreAcrossFolders",
     [](const TempDir& root) {
         root.MakeDirectory("d\\x");
         // (2^32 - 1) + 3 = 2^32 + 2: neither folder alone crosses the 32-bit boundary, only their
         // sum does.
         ASSERT_TRUE(MakeSizedFile(root / "d\\big", kFourGiB - 1));
         ASSERT_TRUE(MakeSizedFile(root / "d\\x\\more", 3));
     },
     "d", kFourGiB + 2},
    {"MissingFolder", [](const TempDir&) {}, "missing", -1},
    {"AFileIsNoFolder", [](const TempDir& root) { root.MakeFile("f"); }, "f", -1},
};

// Each case gets its own TempDir, declared before path_ so it exists when SetUp builds into it.
class FolderSizeTest : public testing::TestWithParam<SizeCase> {
protected:
    void SetUp() override {
        GetParam().build(root_);
        path_ = root_ / GetParam().measured;
    }
    TempDir root_;
    Text path_;
};

TEST_P(FolderSizeTest, SumsEveryFileBeneath) {
    EXPECT_EQ(SumFolderSize(path_), GetParam().size);
    // The same path with a trailing backslash must give the same answer, the -1 cases included.
    EXPECT_EQ(SumFolderSize(path_ + "\\"), GetParam().size);
}

// Where the scripting object can't tell (as under Wine) the sum is the answer;
// where it can, it must agree.
TEST_P(FolderSizeTest, AgreesWithTheSum) { EXPECT_EQ(FolderSize(path_), GetParam().size); }

// Names the generated tests after the cases, which are unique and use only letters, so gtest
// accepts them.
INSTANTIATE_TEST_SUITE_P(Folders, FolderSizeTest, testing::ValuesIn(kSizeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FolderSizeLinks, AFolderHoldingALinkAtAnyDepthCannotBeMeasured) {
    const TempDir root, outside;
    outside.MakeFile("zero");
    root.MakeDirectory("d\\x\\y");
    // Two links: one three levels down pointing outside the root, and "self" pointing back at d,
    // so that a folder reached only through a link is tried as well.
    const DirectoryLink link(outside.Path(), root / "d\\x\\y\\out"), self(root / "d", root / "self");
    if (!link.Made() || !self.Made())
        GTEST_SKIP() << "no way to make a directory symlink here (needs Wine and /bin/ln)";
    // Every folder on the way down to the link, and the link that leads back to d, must come out
    // unmeasurable from both functions.
    for (const char* folder : {"d", "d\\x", "d\\x\\y", "self"}) {
        EXPECT_EQ(FolderSize(root / folder), -1) << folder;
        EXPECT_EQ(SumFolderSize(root / folder), -1) << folder;
    }
    // The link's target measured directly gives 0, so the -1 results above come from the link
    // itself, not from what it points at.
    EXPECT_EQ(FolderSize(outside.Path()), 0);
}

// A link deep in one branch leaves that branch's folders and those above it
// unmeasured, and every folder beside them measured, in one walk.
TEST(TreeSurvey, MeasuresEveryFolderBesideALink) {
    const TempDir root, outside;
    outside.MakeFile("data", "12345");
    root.MakeFile("d\\a\\zero");
    root.MakeFile("d\\a\\b\\one", "1");
    root.MakeFile("d\\c\\two", "22");
    root.MakeDirectory("d\\c\\e\\f");
    const DirectoryLink link(outside.Path(), root / "d\\c\\e\\out");
    if (!link.Made()) GTEST_SKIP() << "no way to make a directory symlink here (needs Wine and /bin/ln)";
    // No stop callback; sizes are read from the real disk.
    const TreeSurvey survey(W(root / "d"), nullptr, RealDisk());
    // The whole tree is unmeasurable because d\c\e holds the link.
    EXPECT_EQ(survey.Size(), -1);
    PathList listed;
    std::vector<int64_t> sizes;
    // Five folders, the link not among them; sizes gets one entry per listed folder, in the same
    // order.
    ASSERT_EQ(survey.AppendSubdirectories(listed, true, &sizes), 5);
    std::map<Text, int64_t> measured;
    // Keyed by path, so the comparison does not depend on the order the real disk lists entries.
    for (size_t i = 0; i < listed.size(); ++i) measured[N(listed[i])] = sizes[i];
    // d\a holds an empty file plus b's one byte, giving 1. d\c and d\c\e lie above the link,
    // giving -1. d\c\e\f sits beside the link and is empty, giving 0.
    const std::map<Text, int64_t> expected{{root / "d\\a", 1},
                                           {root / "d\\a\\b", 1},
                                           {root / "d\\c", -1},
                                           {root / "d\\c\\e", -1},
                                           {root / "d\\c\\e\\f", 0}};
    EXPECT_EQ(measured, expected);
    // A separate sum over each folder must match what the single walk found.
    for (const auto& [folder, size] : expected) EXPECT_EQ(SumFolderSize(folder), size) << folder;
}

TEST(FolderSizeStop, AStoppedSumIsNoSize) {
    const TempDir root;
    root.MakeFile("d\\a");
    // A stop callback that always answers true makes the sum unusable, so -1; one that never stops
    // yields the real total, 0 for one empty file.
    EXPECT_EQ(SumFolderSize(root / "d", [] { return true; }), -1);
    EXPECT_EQ(SumFolderSize(root / "d", [] { return false; }), 0);
}

// Folder plus reparse-point attributes, which the NamedDisk entries below use to mark a link.
constexpr DWORD kLinkedFolder = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;

// D holds A (holding A1 and A2, A1 holding X) and B (holding B1 and a link),
// with a file here and there.
const NamedDisk::Folders kExampleTree{
    {L"D", {{L"A"}, {L"f.txt", FILE_ATTRIBUTE_ARCHIVE, 5}, {L"B"}}},
    {L"D\\A", {{L"A1"}, {L"A2"}}},
    {L"D\\A\\A1", {{L"X"}}},
    {L"D\\A\\A1\\X", {{L"zero", FILE_ATTRIBUTE_ARCHIVE, 0}}},
    {L"D\\A\\A2", {{L"three", FILE_ATTRIBUTE_ARCHIVE, 3}}},
    {L"D\\B", {{L"B1"}, {L"out", kLinkedFolder}}},
    {L"D\\B\\B1", {}},
};

struct OrderCase {
    const char* name;
    Text directory;
    bool withPath;
    bool recursive;
    // Entries expected after the pre-existing "held" entry, in order.
    TextArray expected;
};
void PrintTo(const OrderCase& c, std::ostream* out) { *out << c.name; }

class SubdirectoryOrderTest : public testing::TestWithParam<OrderCase> {};

TEST_P(SubdirectoryOrderTest, ListsEachLevelTogetherThenEachSubtree) {
    const OrderCase& c = GetParam();
    NamedDisk disk(kExampleTree);
    // Starts non-empty to prove entries are appended, and the return value counts only the
    // appended ones.
    TextArray results{"held"};
    EXPECT_EQ(EnumerateSubdirectories(c.directory, results, c.withPath, c.recursive, nullptr, disk),
              static_cast<int>(c.expected.size()));
    TextArray expected{"held"};
    expected.insert(expected.end(), c.expected.begin(), c.expected.end());
    EXPECT_EQ(results, expected);
}

// Order example for D: its children A and B come first; then A's children A1 and A2; then A1's
// child X, before B's child B1. All children of a folder are listed before descending into each
// child in turn. The link "out" and the file f.txt are never listed.
INSTANTIATE_TEST_SUITE_P(
    ExampleTree, SubdirectoryOrderTest,
    testing::Values(
        OrderCase{
            "RecursiveWithPaths", "D", true, true, {"D\\A", "D\\B", "D\\A\\A1", "D\\A\\A2", "D\\A\\A1\\X", "D\\B\\B1"}},
        OrderCase{"TrailingBackslash",
                  "D\\",
                  true,
                  true,
                  {"D\\A", "D\\B", "D\\A\\A1", "D\\A\\A2", "D\\A\\A1\\X", "D\\B\\B1"}},
        OrderCase{"RecursiveBareNames", "D", false, true, {"A", "B", "A1", "A2", "X", "B1"}},
        OrderCase{"OneLevel", "D", true, false, {"D\\A", "D\\B"}},
        OrderCase{"ASubtree", "D\\A", true, true, {"D\\A\\A1", "D\\A\\A2", "D\\A\\A1\\X"}},
        OrderCase{"NoSubdirectories", "D\\B\\B1", true, true, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Each folder's size from the one walk: a link leaves its folder and those
// above it unmeasured, and the link itself is passed over once listed.
TEST(TreeSurvey, GivesEachSubdirectoryItsSize) {
    // Files are mapped by name from kExampleTree; the survey records the links it skips in
    // passedOver.
    NamedDisk disk(kExampleTree);
    const TreeSurvey survey(L"D", nullptr, disk);
    // D as a whole is -1 because D\B holds a link.
    EXPECT_EQ(survey.Size(), -1);
    PathList results;
    std::vector<int64_t> sizes;
    EXPECT_EQ(survey.AppendSubdirectories(results, true, &sizes), 6);
    EXPECT_EQ(N(results), (TextArray{"D\\A", "D\\B", "D\\A\\A1", "D\\A\\A2", "D\\A\\A1\\X", "D\\B\\B1"}));
    // A = 0 + 3; B holds the link, so -1; A1 and X hold only the empty file; A2 holds 3; B1 is
    // empty. The 5 bytes of f.txt count only towards D, which is -1 anyway.
    EXPECT_EQ(sizes, (std::vector<int64_t>{3, -1, 0, 3, 0, 0}));
    // The link appears exactly once, with its outcome, although it lies under both D and D\B.
    EXPECT_EQ(disk.passedOver, (std::vector<std::pair<std::wstring, Outcome>>{{L"D\\B\\out", Outcome::Link}}));
    // Measuring D\A alone gives its own 3 bytes; a missing folder gives -1.
    EXPECT_EQ(TreeSurvey(L"D\\A", nullptr, disk).Size(), 3);
    EXPECT_EQ(TreeSurvey(L"D\\missing", nullptr, disk).Size(), -1);
}

TEST(EnumerateSubdirectories, ListsHiddenFoldersButNoLinksAndAppends) {
    const TempDir root, outside;
    outside.MakeDirectory("foreign");
    root.MakeDirectory("d\\.hidden\\inner");
    root.MakeDirectory("d\\plain");
    root.MakeFile("d\\file");
    // One link leads outside the root and one, "loop", leads back to d; following the latter would
    // never end.
    const DirectoryLink out(outside.Path(), root / "d\\plain\\out"), loop(root / "d", root / "d\\loop");
    if (!out.Made() || !loop.Made()) GTEST_SKIP() << "no way to make a directory symlink here (needs Wine and /bin/ln)";
    TextArray results{"held"};
    // Starting at a link lists nothing and appends nothing.
    EXPECT_EQ(EnumerateSubdirectories(root / "d\\loop", results, true, true), 0);
    // The 3 are .hidden, .hidden\inner and plain; neither link is listed or entered.
    EXPECT_EQ(EnumerateSubdirectories(root / "d", results, true, true), 3);
    ASSERT_EQ(results.size(), 4u);
    EXPECT_EQ(results[0], "held");
    // The real disk gives no fixed order, so only the appended part is sorted, keeping "held"
    // first.
    std::sort(results.begin() + 1, results.end());
    EXPECT_EQ(results, (TextArray{"held", root / "d\\.hidden", root / "d\\.hidden\\inner", root / "d\\plain"}));
}

TEST(EnumerateSubdirectories, AStopEndsTheWalk) {
    const TempDir root;
    root.MakeDirectory("d\\a\\b");
    TextArray results{"held"};
    // A stop that is always set ends the walk before anything is appended; one never set lets both
    // d\a and d\a\b through.
    EXPECT_EQ(EnumerateSubdirectories(root / "d", results, true, true, [] { return true; }), 0);
    EXPECT_EQ(results, TextArray{"held"});
    EXPECT_EQ(EnumerateSubdirectories(root / "d", results, true, true, [] { return false; }), 2);
}

TEST(DeleteTree, RemovesZeroByteFilesAndFoldersReadOnlyIncluded) {
    const TempDir root;
    for (const char* file : {"d\\a", "d\\x\\b", "d\\x\\y\\c", "d\\.h\\e"}) root.MakeFile(file);
    root.MakeDirectory("d\\z\\w");
    // Read-only (and read-only hidden) empty files must still go, so the read-only bit has to be
    // cleared before deleting.
    SetFileAttributesA((root / "d\\x\\b").c_str(), FILE_ATTRIBUTE_READONLY);
    SetFileAttributesA((root / "d\\a").c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
    // True only when the whole tree is gone, d included; the next two checks confirm nothing is
    // left.
    EXPECT_TRUE(DeleteTree(root / "d", nullptr, RealDisk()));
    EXPECT_FALSE(DirectoryExists(root / "d"));
    EXPECT_TRUE(ListTree(root.Path()).empty());
}

// A file that gained data after its folder was measured stays, and so do the folders above it.
TEST(DeleteTree, KeepsAFileThatHoldsDataAndTheFoldersAboveIt) {
    const TempDir root;
    root.MakeFile("d\\a");
    root.MakeFile("d\\x\\y\\grown", "data");
    root.MakeFile("d\\x\\locked", "kept");
    SetFileAttributesA((root / "d\\x\\locked").c_str(), FILE_ATTRIBUTE_READONLY);
    root.MakeDirectory("d\\x\\empty");
    // False because not everything could be removed.
    EXPECT_FALSE(DeleteTree(root / "d", nullptr, RealDisk()));
    // Only the two files with data remain; the folders above them stay because they are not empty.
    EXPECT_EQ(ListTree(root.Path()), (std::vector<Text>{"d\\x\\locked", "d\\x\\y\\grown"}));
    EXPECT_EQ(ReadFileBytes(root / "d\\x\\y\\grown"), "data");
    // Its read-only bit is only cleared on the way to deleting an empty file.
    EXPECT_TRUE(HasAttributes(root / "d\\x\\locked", FILE_ATTRIBUTE_READONLY));
    // The empty sibling folder is still removed even though the walk as a whole fails.
    EXPECT_FALSE(DirectoryExists(root / "d\\x\\empty"));
}

// A writer holding a file open may add data at any moment: such a file stays.
TEST(DeleteTree, KeepsAnEmptyFileOpenForWriting) {
    const TempDir root;
    root.MakeFile("d\\open");
    root.MakeFile("d\\closed");
    {
        // Every share mode, delete included, is granted, so the open handle alone would not block
        // deletion; DeleteTree has to keep the file by its own check.
        const FileHandle writer(CreateFileA((root / "d\\open").c_str(), GENERIC_WRITE,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                            OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(writer);
        // Runs while the writer is still open; the handle closes at the end of this block.
        EXPECT_FALSE(DeleteTree(root / "d", nullptr, RealDisk()));
    }
    // The closed empty file went, the open one stayed, and so did d, which still holds it.
    EXPECT_EQ(ListTree(root.Path()), std::vector<Text>{"d\\open"});
}

TEST(DeleteTree, NeverEntersNorRemovesALink) {
    const TempDir root, outside;
    outside.MakeFile("zero");
    outside.MakeDirectory("empty");
    root.MakeFile("d\\a");
    root.MakeDirectory("d\\x");
    // out sits inside the tree pointing outside, back points at d itself, and whole is a link
    // passed directly as the tree to delete.
    const DirectoryLink out(outside.Path(), root / "d\\x\\out"), back(root / "d", root / "d\\back"),
        whole(outside.Path(), root / "whole");
    if (!out.Made() || !back.Made() || !whole.Made())
        GTEST_SKIP() << "no way to make a directory symlink here (needs Wine and /bin/ln)";
    EXPECT_FALSE(DeleteTree(root / "d", nullptr, RealDisk()));
    // A tree that is itself a link is neither followed nor removed.
    EXPECT_FALSE(DeleteTree(root / "whole", nullptr, RealDisk()));
    // Nothing reachable only through a link was touched.
    EXPECT_TRUE(FileExists(outside / "zero"));
    EXPECT_TRUE(DirectoryExists(outside / "empty"));
    // Each link is still there as a reparse point.
    EXPECT_TRUE(HasAttributes(root / "d\\x\\out", FILE_ATTRIBUTE_REPARSE_POINT));
    EXPECT_TRUE(HasAttributes(root / "d\\back", FILE_ATTRIBUTE_REPARSE_POINT));
    EXPECT_TRUE(HasAttributes(root / "whole", FILE_ATTRIBUTE_REPARSE_POINT));
    // What is not behind a link went.
    EXPECT_FALSE(FileExists(root / "d\\a"));
}

TEST(DeleteTree, AMissingFolderIsNotRemoved) {
    const TempDir root;
    // A missing folder counts as a failure, not as already deleted.
    EXPECT_FALSE(DeleteTree(root / "missing", nullptr, RealDisk()));
}

// An empty path would stand for the root of the current drive: nothing is
// measured, listed or removed for it. The current directory is moved to a
// throw-away folder first, so a fault could only reach that folder's drive.
TEST(EmptyPath, IsNeverMeasuredSearchedOrRemoved) {
    const TempDir current;
    current.MakeFile("zero");
    current.MakeDirectory("empty");
    // The empty path would resolve against the current directory, so it is pointed at a folder
    // whose contents can be checked afterwards.
    const CurrentDirectoryGuard guard(current.Path());
    // ASSERT rather than EXPECT: if measuring or listing the empty path misbehaves, the test stops
    // before DeleteTree is ever called with it.
    ASSERT_EQ(FolderSize(""), -1);
    ASSERT_EQ(SumFolderSize(""), -1);
    TextArray results{"held"};
    ASSERT_EQ(EnumerateSubdirectories("", results, true, true), 0);
    ASSERT_EQ(results, TextArray{"held"});
    EXPECT_FALSE(DeleteTree("", nullptr, RealDisk()));
    // Both entries of the current folder survive the calls above.
    EXPECT_TRUE(FileExists(current / "zero"));
    EXPECT_TRUE(DirectoryExists(current / "empty"));
}

}  // namespace
