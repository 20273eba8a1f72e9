// The batch commands never reach past a listed directory: not through a link
// to a file or a folder, and not through a name the platform reads as another
// ("e." as "e"). Each case runs the real menu command over real links and
// compares what lies outside the rows with a Linux listing, which sees every
// name exactly and never passes through a link.
#include <gtest/gtest.h>

#include <algorithm>

#include "operations/undo.h"
#include "stores/config_store.h"
#include "tests/support/batch_run_fixture.h"
#include "tests/support/disk_tools.h"
#include "tests/support/file_system_tools.h"
#include "tests/support/journal_tools.h"
#include "windows/main_window.h"

namespace {

constexpr int kStatusColumn = 2;
constexpr char kRemoved[] = "ok";

const char* CommandName(UINT command) {
    switch (command) {
        case IDM_RENAME:
            return "Rename";
        case IDM_CLASSIFY:
            return "Classify";
        default:
            return "RemoveEmpty";
    }
}

class LinkSafetyRunTest : public BatchRunTest {
protected:
    static Text Status(int row) { return CellText(row, kStatusColumn); }

    TempDir outside_;
};

// A file of the row that is a link to a file outside, and one ordinary entry
// that shows the command did its work.
struct FileLinkCase {
    UINT command;
    std::string owner;        // what the file outside holds
    Text ordinary;            // made in the row: a file, or a folder when ending in "\"
    std::vector<Text> after;  // every entry under the root after the run
};
void PrintTo(const FileLinkCase& c, std::ostream* out) { *out << CommandName(c.command); }

class FileLinkTest : public LinkSafetyRunTest, public testing::WithParamInterface<FileLinkCase> {};

TEST_P(FileLinkTest, TheLinkAndTheFileItNamesStayAsTheyAre) {
    const FileLinkCase& c = GetParam();
    outside_.MakeFile("owner.dat", c.owner);
    outside_.MakeFile("neighbour.txt", "neighbour");
    root_.MakeDirectory("d\\sub");
    if (EndsWithBackslash(c.ordinary))
        root_.MakeDirectory(c.ordinary);
    else
        root_.MakeFile(c.ordinary, "ordinary");
    const Link link(outside_ / "owner.dat", root_ / "d\\sub\\notes.txt");
    const auto outsideBefore = LinuxListing(outside_.Path());
    if (!link.Made() || !outsideBefore) GTEST_SKIP() << "no way to make a file symlink here (needs Wine and /bin/ln)";
    AddRow("d");

    RunCommand(c.command);

    EXPECT_EQ(LinuxListing(outside_.Path()), outsideBefore);
    EXPECT_TRUE(link.Intact());
    EXPECT_EQ(ListEntries(root_.Path()), c.after);
    EXPECT_NE(Status(0), kRemoved);
}

const FileLinkCase kFileLinkCases[] = {
    // The row's own files come first in the walk: d\plain.txt is its first file.
    {IDM_RENAME, "owner", "d\\plain.txt", {"d\\", "d\\d1.txt", "d\\sub\\", "d\\sub\\notes.txt"}},
    // The move empties d\other, which the final pass removes; d\sub holds the link and stays.
    {IDM_CLASSIFY,
     "owner",
     "d\\other\\plain.log",
     {"d\\", "d\\log\\", "d\\log\\plain.log", "d\\sub\\", "d\\sub\\notes.txt"}},
    // The file outside is empty: only the link keeps d\sub from counting as empty.
    {IDM_REMOVE_EMPTY, "", "d\\gone\\", {"d\\", "d\\sub\\", "d\\sub\\notes.txt"}},
};

INSTANTIATE_TEST_SUITE_P(Commands, FileLinkTest, testing::ValuesIn(kFileLinkCases),
                         [](const auto& info) { return std::string(CommandName(info.param.command)); });

// A folder that classification would move files into exists as a link to a
// folder outside the row: it is not used, and the files stay where they are.
struct LinkedFolderCase {
    const char* name;
    Text category;  // written for .jpg; empty: none, the extension's folder is used
    Text real;      // a real folder made first, when not empty
    Text link;      // the folder that exists as a link
};
void PrintTo(const LinkedFolderCase& c, std::ostream* out) { *out << c.name; }

class LinkedFolderTest : public LinkSafetyRunTest, public testing::WithParamInterface<LinkedFolderCase> {};

TEST_P(LinkedFolderTest, NothingIsMovedThroughIt) {
    const LinkedFolderCase& c = GetParam();
    outside_.MakeFile("target\\resident.txt", "resident");
    if (!c.category.empty()) WriteSetting(".jpg", c.category);
    if (!c.real.empty()) root_.MakeDirectory(c.real);
    root_.MakeFile("d\\a.jpg", "a");
    root_.MakeFile("d\\sub\\b.jpg", "b");
    const Link link(outside_ / "target", root_ / c.link);
    const auto outsideBefore = LinuxListing(outside_.Path());
    const auto rootBefore = LinuxListing(root_.Path());
    if (!link.Made() || !outsideBefore || !rootBefore)
        GTEST_SKIP() << "no way to make a directory symlink here (needs Wine and /bin/ln)";
    AddRow("d");

    RunCommand(IDM_CLASSIFY);

    EXPECT_EQ(LinuxListing(outside_.Path()), outsideBefore);
    EXPECT_EQ(LinuxListing(root_.Path()), rootBefore);
}

INSTANTIATE_TEST_SUITE_P(Folders, LinkedFolderTest,
                         testing::Values(LinkedFolderCase{"CategoryFolder", "图片", "", "d\\图片"},
                                         LinkedFolderCase{"FirstLevelOfANestedCategory", "图片\\2020", "", "d\\图片"},
                                         LinkedFolderCase{"SecondLevelOfANestedCategory", "图片\\2020", "d\\图片",
                                                          "d\\图片\\2020"},
                                         LinkedFolderCase{"ExtensionFolder", "", "", "d\\jpg"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A subfolder "e." that holds data, beside an empty "e": the platform reads
// "e.\" as "e\", so a walk that measures by plain paths finds nothing in it
// and takes the zero-byte files of their parent with it.
struct DottedSubfolderCase {
    const char* name;
    Text parent;  // the folder that holds "e." and "e"
    Text filled;  // a file with data beside the parent, when not empty
};
void PrintTo(const DottedSubfolderCase& c, std::ostream* out) { *out << c.name; }

class DottedSubfolderTest : public LinkSafetyRunTest, public testing::WithParamInterface<DottedSubfolderCase> {};

TEST_P(DottedSubfolderTest, KeepsItsDataAndTheZeroByteFilesBesideIt) {
    const DottedSubfolderCase& c = GetParam();
    if (!c.filled.empty()) root_.MakeFile(c.filled, "filled");
    root_.MakeFile(c.parent + "\\zero");
    root_.MakeDirectory(c.parent + "\\e");
    const LinuxDirectory dotted(root_ / c.parent + "\\e.");
    const LinuxFile data(root_ / c.parent + "\\e.\\data", "data");
    auto expected = LinuxListing(root_.Path());
    if (!dotted.Made() || !data.Made() || !expected)
        GTEST_SKIP() << "no way to make a folder named \"e.\" here (needs Wine and Linux programs)";
    // The empty "e" is all that goes.
    std::string empty = c.parent + "/e/";
    std::replace(empty.begin(), empty.end(), '\\', '/');
    ASSERT_EQ(std::erase(*expected, empty), 1u);
    AddRow("d");

    RunCommand(IDM_REMOVE_EMPTY);

    EXPECT_EQ(LinuxListing(root_.Path()), expected);
    EXPECT_EQ(data.Content(), "data");
    EXPECT_NE(Status(0), kRemoved);
}

INSTANTIATE_TEST_SUITE_P(Parents, DottedSubfolderTest,
                         testing::Values(DottedSubfolderCase{"TheRow", "d", ""},
                                         // The row holds data, so its subfolders are measured one by one.
                                         DottedSubfolderCase{"BelowTheRow", "d\\x", "d\\keep.txt"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A row whose last name ends in a dot or a space, beside the folder the
// platform reads it as: that folder is outside the row and stays as it is,
// and "ok" is written only for the very folder the row names.
struct LookAlikeRowCase {
    UINT command;
    Text row;
};
void PrintTo(const LookAlikeRowCase& c, std::ostream* out) { *out << CommandName(c.command) << " " << c.row; }

class LookAlikeRowTest : public LinkSafetyRunTest, public testing::WithParamInterface<LookAlikeRowCase> {};

TEST_P(LookAlikeRowTest, TheFolderItLooksLikeIsNotTouched) {
    const LookAlikeRowCase& c = GetParam();
    // Everything in it would go, be renamed or be sorted, were it a row.
    root_.MakeFile("e\\zero");
    root_.MakeFile("e\\sub\\zero.txt");
    root_.MakeDirectory("e\\empty");
    const LinuxDirectory row(root_ / c.row);
    const LinuxFile data(root_ / c.row + "\\data", "data");
    const auto lookAlikeBefore = LinuxListing(root_ / "e");
    if (!row.Made() || !data.Made() || !lookAlikeBefore)
        GTEST_SKIP() << "no way to make a folder with such a name here (needs Wine and Linux programs)";
    AddRow(c.row);

    RunCommand(c.command);

    EXPECT_EQ(LinuxListing(root_ / "e"), lookAlikeBefore);
    EXPECT_TRUE(row.Exists());
    EXPECT_NE(Status(0), kRemoved);
}

INSTANTIATE_TEST_SUITE_P(Rows, LookAlikeRowTest,
                         testing::Values(LookAlikeRowCase{IDM_RENAME, "e."}, LookAlikeRowCase{IDM_CLASSIFY, "e."},
                                         LookAlikeRowCase{IDM_REMOVE_EMPTY, "e."}, LookAlikeRowCase{IDM_RENAME, "e "},
                                         LookAlikeRowCase{IDM_CLASSIFY, "e "},
                                         LookAlikeRowCase{IDM_REMOVE_EMPTY, "e "}),
                         [](const auto& info) {
                             return std::string(CommandName(info.param.command)) +
                                    (info.param.row.back() == '.' ? "Dot" : "Space");
                         });

// Under Wine a name made on Linux may hold "\\" or a control character. Such
// a name is never joined into a path: "d\\" + "..\\outside\\victim.txt" is
// "outside\\victim.txt" to the system. Each command leaves everything beside
// the row and every such entry in it as it was, and says why in its journal.
class HostileNameTest : public LinkSafetyRunTest, public testing::WithParamInterface<UINT> {};

TEST_P(HostileNameTest, NothingSuchANameLeadsToIsTouched) {
    root_.MakeFile("outside\\victim.txt", "victim");
    root_.MakeFile("outside\\zero");
    root_.MakeFile("d\\plain.txt", "plain");
    const LinuxNamedEntry climbingFile(root_ / "d", "..\\\\outside\\\\victim.txt", Text("forged"));
    const LinuxNamedEntry climbingFolder(root_ / "d", "..\\\\outside", std::nullopt);
    const LinuxNamedEntry lineFeed(root_ / "d", "a\\nb.txt", Text(""));
    const LinuxNamedEntry tabbedFolder(root_ / "d", "t\\tx", std::nullopt);
    const auto outsideBefore = LinuxListing(root_ / "outside");
    if (!climbingFile.Made() || !climbingFolder.Made() || !lineFeed.Made() || !tabbedFolder.Made() || !outsideBefore)
        GTEST_SKIP() << "no way to make such names here (needs Wine and Linux programs)";
    AddRow("d");

    RunCommand(GetParam());

    EXPECT_EQ(LinuxListing(root_ / "outside"), outsideBefore);
    EXPECT_TRUE(climbingFile.Exists());
    EXPECT_TRUE(climbingFolder.Exists());
    EXPECT_TRUE(lineFeed.Exists());
    EXPECT_TRUE(tabbedFolder.Exists());
    EXPECT_NE(Status(0), kRemoved);
    const std::wstring journal = NewestJournal();
    size_t refusedNames = 0;
    for (const JournalLine& line : LinesOf(journal, "passed over"))
        refusedNames += std::count(line.begin(), line.end(), L"a name Windows cannot hold");
    // Every walk says so of the two folders at least; those that list files, of the files too.
    EXPECT_GE(refusedNames, GetParam() == IDM_REMOVE_EMPTY ? 2u : 4u);
}

INSTANTIATE_TEST_SUITE_P(Commands, HostileNameTest, testing::Values(IDM_RENAME, IDM_CLASSIFY, IDM_REMOVE_EMPTY),
                         [](const auto& info) { return std::string(CommandName(info.param)); });

// A row whose own name holds a tab or a line feed (a Linux folder under
// Wine): no Windows path names it, so the row is passed over with its
// reason, and neither the run nor its undo moves, makes or removes anything.
class HostileRowTest : public LinkSafetyRunTest, public testing::WithParamInterface<UINT> {};

TEST_P(HostileRowTest, ARowNoWindowsNameHoldsIsPassedOverAndUndoMovesNothing) {
    root_.MakeFile("outside\\victim.txt", "victim");
    root_.MakeFile("outside\\zero");
    const LinuxNamedEntry tabbed(root_.Path(), "t\\tx", std::nullopt);
    const LinuxNamedEntry inTabbed(root_.Path(), "t\\tx/one.txt", Text("one"));
    const LinuxNamedEntry lineFed(root_.Path(), "n\\ny", std::nullopt);
    const LinuxNamedEntry zeroInLineFed(root_.Path(), "n\\ny/zero", Text(""));
    const auto before = LinuxListing(root_.Path());
    if (!tabbed.Made() || !inTabbed.Made() || !lineFed.Made() || !zeroInLineFed.Made() || !before)
        GTEST_SKIP() << "no way to make such names here (needs Wine and Linux programs)";
    AddRow("t\tx");
    AddRow("n\ny");

    RunCommand(GetParam());

    EXPECT_EQ(LinuxListing(root_.Path()), before);
    std::vector<std::wstring> refused;
    for (const JournalLine& line : LinesOf(NewestJournal(), "passed over"))
        if (std::count(line.begin(), line.end(), L"a name Windows cannot hold")) refused.push_back(line[1]);
    // Classification meets the rows twice: its moves, then its last pass.
    std::vector<std::wstring> expected;
    for (int pass = GetParam() == IDM_CLASSIFY ? 2 : 1; pass > 0; --pass)
        expected.insert(expected.end(), {root_ / L"t\tx", root_ / L"n\ny"});
    EXPECT_EQ(refused, expected);

    RunCommand(IDM_UNDO);
    EXPECT_EQ(LinuxListing(root_.Path()), before);
}

INSTANTIATE_TEST_SUITE_P(Commands, HostileRowTest, testing::Values(IDM_RENAME, IDM_CLASSIFY, IDM_REMOVE_EMPTY),
                         [](const auto& info) { return std::string(CommandName(info.param)); });

}  // namespace
