#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "operations/remove_empty_directories.h"
#include "operations/undo.h"
#include "tests/operations/rename_support.h"
#include "tests/support/batch_run_fixture.h"
#include "tests/support/disk_tools.h"
#include "tests/support/file_system_tools.h"
#include "tests/support/journal_tools.h"
#include "tests/support/text_paths.h"
#include "toolkit/handle.h"
#include "toolkit/paths.h"
#include "windows/main_window.h"

namespace {

constexpr char kRemovingCaption[] = "正在删除空目录....";
constexpr char kIdleCaption[] = "Sorvane";

class RemoveEmptyRunTest : public BatchRunTest {
protected:
    void Run() const { RunCommand(IDM_REMOVE_EMPTY); }
    static Text Status(int row) { return CellText(row, 2); }
};

// One listed directory: what it holds before the run, what the root holds after.
struct RowCase {
    const char* name;
    std::function<void(const TempDir&)> build;
    std::vector<Text> after;  // every entry under the root, folders ending in "\"
    bool removed;             // the row counted as empty and reads "ok"
};
void PrintTo(const RowCase& c, std::ostream* out) { *out << c.name; }

const RowCase kRowCases[] = {
    {"OnlyEmptyFoldersAndZeroByteFiles",
     [](const TempDir& root) {
         for (const char* file : {"d\\a", "d\\x\\b", "d\\x\\y\\c"}) root.MakeFile(file);
         root.MakeDirectory("d\\z");
         SetFileAttributesA((root / "d\\x\\b").c_str(), FILE_ATTRIBUTE_READONLY);
     },
     {},
     true},
    {"AByteKeepsItsFileButNotAnEmptySibling",
     [](const TempDir& root) {
         root.MakeFile("d\\one", "1");
         root.MakeDirectory("d\\empty");
     },
     {"d\\", "d\\one"},
     false},
    // A goes with B and C; B and C then come up gone and are passed over.
    {"NestedEmptyChainGoesInOne",
     [](const TempDir& root) {
         root.MakeFile("d\\data", "x");
         root.MakeDirectory("d\\A\\B\\C");
         root.MakeFile("d\\A\\B\\zero");
     },
     {"d\\", "d\\data"},
     false},
    {"OnlyTheEmptyPartsOfADeepTree",
     [](const TempDir& root) {
         root.MakeFile("d\\k\\keep\\data", "x");
         root.MakeFile("d\\k\\gone\\zero");
         root.MakeDirectory("d\\k\\keep\\gone");
     },
     {"d\\", "d\\k\\", "d\\k\\keep\\", "d\\k\\keep\\data"},
     false},
    {"HiddenAndSystemFoldersAreExaminedToo",
     [](const TempDir& root) {
         root.MakeFile("d\\data", "x");
         root.MakeFile("d\\.cache\\zero");
         root.MakeDirectory("d\\.cache\\deeper");
         root.MakeDirectory("d\\sys");
         SetFileAttributesA((root / "d\\sys").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
         root.MakeFile("d\\.kept\\data", "y");
     },
     {"d\\", "d\\.kept\\", "d\\.kept\\data", "d\\data"},
     false},
    {"ExactlyFourGiBStays",
     [](const TempDir& root) {
         root.MakeDirectory("d\\empty");
         ASSERT_TRUE(MakeSizedFile(root / "d\\big", int64_t{1} << 32));
     },
     {"d\\", "d\\big"},
     false},
    {"AMissingDirectoryChangesNothing",
     [](const TempDir& root) { root.MakeFile("other\\zero"); },
     {"other\\", "other\\zero"},
     false},
};

class RemoveEmptyRowTest : public RemoveEmptyRunTest, public testing::WithParamInterface<RowCase> {};

TEST_P(RemoveEmptyRowTest, RemovesWhatAddsUpToNothing) {
    const RowCase& c = GetParam();
    c.build(root_);
    AddRow("d");
    Run();
    EXPECT_EQ(ListEntries(root_.Path()), c.after);
    EXPECT_EQ(Status(0), c.removed ? "ok" : "");
    EXPECT_EQ(RowCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Rows, RemoveEmptyRowTest, testing::ValuesIn(kRowCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Links are left alone: one out of the tree at a folder of zero-byte files,
// one back to the row, and a row that is itself a link to such a folder.
TEST_F(RemoveEmptyRunTest, LinkedFoldersAreLeftAlone) {
    const TempDir outside;
    outside.MakeFile("zero");
    outside.MakeFile("sub\\zero");
    outside.MakeDirectory("empty");
    root_.MakeFile("d\\data", "x");
    root_.MakeFile("d\\sub\\zero");
    root_.MakeDirectory("d\\gone");
    root_.MakeDirectory("e\\gone");
    const DirectoryLink out(outside.Path(), root_ / "d\\sub\\out"), back(root_ / "d", root_ / "e\\back"),
        whole(outside.Path(), root_ / "whole");
    if (!out.Made() || !back.Made() || !whole.Made())
        GTEST_SKIP() << "no way to make a directory symlink here (needs Wine and /bin/ln)";
    for (const char* row : {"d", "e", "whole"}) AddRow(row);
    Run();
    EXPECT_EQ(ListEntries(outside.Path()), (std::vector<Text>{"empty\\", "sub\\", "sub\\zero", "zero"}));
    EXPECT_EQ(ListEntries(root_.Path()), (std::vector<Text>{"d\\", "d\\data", "d\\sub\\", "d\\sub\\out\\",
                                                            "d\\sub\\zero", "e\\", "e\\back\\", "whole\\"}));
    for (int row = 0; row < 3; ++row) EXPECT_EQ(Status(row), "") << row;
}

// Windows refuses to remove a read-only folder, and Wine would remove one:
// the run keeps it wherever it runs, says why, and keeps the folders above it.
TEST_F(RemoveEmptyRunTest, AReadOnlyFolderStaysWithTheFoldersAboveIt) {
    root_.MakeDirectory("d\\up\\locked");
    root_.MakeFile("d\\up\\zero");
    root_.MakeDirectory("d\\open");
    if (!MakeFolderReadOnly(root_ / "d\\up\\locked")) GTEST_SKIP() << "no way to make a read-only folder here";
    AddRow("d");
    Run();
    EXPECT_EQ(ListEntries(root_.Path()), (std::vector<Text>{"d\\", "d\\up\\", "d\\up\\locked\\"}));
    EXPECT_EQ(Status(0), "");
    const std::vector<Refusal> refused = RefusalsIn(NewestJournal());
    ASSERT_FALSE(refused.empty());
    const JournalLine& change = refused.front().change;
    EXPECT_NE(std::find(change.begin(), change.end(), ToWideString(root_ / "d\\up\\locked")), change.end());
    EXPECT_EQ(refused.front().reason, FromUtf8(OutcomeWords(Outcome::ReadOnly)));
}

// Measured empty, but its zero-byte file is still being written: the listed
// directory stays, and its row must not claim it was removed.
TEST_F(RemoveEmptyRunTest, AListedDirectoryThatStaysIsNotMarked) {
    root_.MakeFile("d\\writing");
    const FileHandle writer(CreateFileA((root_ / "d\\writing").c_str(), GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                        0, nullptr));
    ASSERT_TRUE(writer);
    AddRow("d");
    Run();
    EXPECT_EQ(ListEntries(root_.Path()), (std::vector<Text>{"d\\", "d\\writing"}));
    EXPECT_EQ(Status(0), "");
}

TEST_F(RemoveEmptyRunTest, ThreeRowsShowProgressAndCaptionsInOrder) {
    root_.MakeFile("full\\data", "x");
    root_.MakeDirectory("empty");
    AddRow("full");
    AddDirectoryRow("");
    AddRow("empty");
    Run();
    EXPECT_EQ(positions_, (std::vector<int>{333, 666, 1000}));
    EXPECT_EQ(captions_, (std::vector<Text>{kRemovingCaption, kIdleCaption}));
    EXPECT_EQ(listTops_, (std::vector<int>{20, 0}));
    EXPECT_EQ(ProgressBarPosition(), 1000);
    EXPECT_EQ(Caption(window_), kIdleCaption);
    EXPECT_EQ((std::vector<Text>{Status(0), Status(1), Status(2)}), (std::vector<Text>{"", "", "ok"}));
    EXPECT_EQ(ListEntries(root_.Path()), (std::vector<Text>{"full\\", "full\\data"}));
}

TEST_F(RemoveEmptyRunTest, AnEmptyListOnlySetsAndRestoresTheCaptionAndTheList) {
    Surface().SetProgress(400);
    positions_.clear();
    Run();
    EXPECT_EQ(captions_, (std::vector<Text>{kRemovingCaption, kIdleCaption}));
    EXPECT_EQ(listTops_, (std::vector<int>{20, 0}));
    EXPECT_TRUE(positions_.empty());
    EXPECT_EQ(ProgressBarPosition(), 400);
}

TEST_F(RemoveEmptyRunTest, RowsClearedDuringTheRunAreNotVisited) {
    // Should a vanished row be taken as "", the walk would start at the root of
    // the current drive: keep an empty folder there to see it.
    TempDir current;
    const CurrentDirectoryGuard guard(current.Path());
    const Text canary = current.Path().substr(0, 3) + "sorvane-canary-" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(canary.c_str(), nullptr);
    root_.MakeDirectory("first");
    root_.MakeDirectory("second");
    AddRow("first");
    AddRow("second");
    // Cleared once the first row is done, just before the second is read.
    onProgress_ = [this] {
        if (positions_.size() == 2) RemoveAllRows();
    };
    Run();
    const bool canaryKept = DirectoryExists(canary);
    RemoveDirectoryA(canary.c_str());
    EXPECT_TRUE(canaryKept);
    EXPECT_EQ(ListEntries(root_.Path()), std::vector<Text>{"second\\"});
    EXPECT_EQ(positions_, (std::vector<int>{500, 1000}));
}

TEST_F(RemoveEmptyRunTest, ACloseDuringTheRunEndsItAndThenTheWindow) {
    root_.MakeDirectory("first\\empty");
    root_.MakeFile("first\\data", "x");
    root_.MakeDirectory("second");
    AddRow("first");
    AddRow("second");
    onProgress_ = [this] { SendMessageA(window_, WM_CLOSE, 0, 0); };
    Run();
    EXPECT_FALSE(IsWindow(window_));
    EXPECT_TRUE(QuitQueued());
    EXPECT_EQ(positions_, std::vector<int>{500});
    EXPECT_EQ(ListEntries(root_.Path()), (std::vector<Text>{"first\\", "first\\data", "first\\empty\\", "second\\"}));
}

}  // namespace
