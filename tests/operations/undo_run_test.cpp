/*
 * Drives the main window through BatchRunTest: each test builds files under root_, adds folder
 * rows, issues rename, classify or remove-empty commands and then IDM_UNDO, and compares the tree
 * state, the row's status cell or the newest journal's lines. Whether undo is offered is read back
 * from the settings menu item. After an undo, the newest journal is the undo's own, so refusals
 * are looked up there. The cases cover names in other scripts, folders a run removed, a name taken
 * since the run, stepping back one run per undo, a journal cut short and how many journals are
 * kept.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <map>

#include "operations/journal.h"
#include "operations/undo.h"
#include "stores/config_store.h"
#include "tests/support/batch_run_fixture.h"
#include "tests/support/disk_tools.h"
#include "tests/support/file_system_tools.h"
#include "tests/support/journal_tools.h"
#include "toolkit/paths.h"
#include "windows/main_window.h"

namespace {

class UndoRunTest : public BatchRunTest {
protected:
    void Undo() const { RunCommand(IDM_UNDO); }
    bool UndoAvailable() const {
        // Undo counts as available only while the menu item carries neither the grayed nor the
        // disabled flag.
        return !(GetMenuState(SettingsMenuHandle(), IDM_UNDO, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED));
    }
    std::wstring Newest() const { return NewestJournal(); }
};

struct RenameCase {
    const char* name;
    // When true, IDM_WITH_FILE_NAME is toggled before the rename, so the test covers both rename
    // modes.
    bool withFileName;
};
// Lets gtest print a case by its name in failure messages instead of its raw bytes.
void PrintTo(const RenameCase& c, std::ostream* out) { *out << c.name; }

class UndoRenameTest : public UndoRunTest, public testing::WithParamInterface<RenameCase> {};

// Names of Chinese characters, the euro sign and a character whose second byte is a backslash byte.
TEST_P(UndoRenameTest, EveryNameComesBackByteForByte) {
    root_.MakeFile("相册\\图片.jpg", "1");
    root_.MakeFile("相册\\€uro.txt", "2");
    // The same two bytes end a folder name and also sit inside a file name, so both a directory
    // and a file carry them.
    root_.MakeFile("相册\\x\x95\x5C\\y\x95\x5C.png", "3");
    root_.MakeFile("相册\\plain", "4");
    AddRow("相册");
    if (GetParam().withFileName) RunCommand(IDM_WITH_FILE_NAME);
    const TreeState before = StateOf(root_);
    RunCommand(IDM_RENAME);
    // Makes sure the rename changed something, so the equality after the undo cannot hold
    // trivially.
    ASSERT_NE(StateOf(root_), before);
    // Column 2 of row 0 is the status cell: all four files were renamed.
    EXPECT_EQ(CellText(0, 2), "4");
    Undo();
    EXPECT_EQ(StateOf(root_), before);
    // One move line per file put back.
    EXPECT_EQ(LinesOf(Newest(), "move").size(), 4u);  // the undo's own journal
}

INSTANTIATE_TEST_SUITE_P(Undo, UndoRenameTest,
                         testing::Values(RenameCase{"ExtensionOnly", false}, RenameCase{"WithFileName", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UndoRunTest, ClassificationComesBackWithTheFoldersItsLastPassRemoved) {
    // Sends .jpg files into a nested folder, so the classify run creates folders that the undo
    // must remove again.
    WriteSetting(".jpg", "图片\\2020");
    root_.MakeFile("d\\a.jpg", "a");
    root_.MakeFile("d\\sub\\b.jpg", "b");
    root_.MakeFile("d\\sub\\zero");
    root_.MakeFile("d\\sub\\deeper\\ro");
    // The zero-byte file deep in sub is read-only, so the undo has to recreate it read-only as
    // well for the states to match.
    SetFileAttributesA((root_ / "d\\sub\\deeper\\ro").c_str(), FILE_ATTRIBUTE_READONLY);
    root_.MakeFile("d\\notes.txt", "n");
    AddRow("d");
    const TreeState before = StateOf(root_);
    RunCommand(IDM_CLASSIFY);
    // The moves emptied sub, which the last pass removed with its zero-byte files.
    ASSERT_FALSE(DirectoryExists(root_ / "d\\sub"));
    ASSERT_TRUE(FileExists(root_ / "d\\图片\\2020\\b.jpg"));
    Undo();
    EXPECT_EQ(StateOf(root_), before);
}

TEST_F(UndoRunTest, RemovedTreeComesBackWithItsAttributes) {
    root_.MakeFile("d\\data", "x");
    root_.MakeFile("d\\empty\\ro");
    SetFileAttributesA((root_ / "d\\empty\\ro").c_str(), FILE_ATTRIBUTE_READONLY);
    // An empty chain of folders under a dot-named folder, and a read-only empty folder beside it,
    // are both removed and must come back.
    root_.MakeDirectory("d\\empty\\.hidden\\inner");
    root_.MakeDirectory("d\\empty\\rodir");
    SetFileAttributesA((root_ / "d\\empty\\rodir").c_str(), FILE_ATTRIBUTE_READONLY);
    root_.MakeDirectory("gone");
    AddRow("d");
    AddRow("gone");
    const TreeState before = StateOf(root_);
    RunCommand(IDM_REMOVE_EMPTY);
    // Only the file with content and its folder survive; gone was empty and went entirely.
    ASSERT_EQ(ListEntries(root_.Path()), (std::vector<Text>{"d\\", "d\\data"}));
    Undo();
    EXPECT_EQ(StateOf(root_), before);
}

TEST_F(UndoRunTest, ANameTakenSinceStaysAndNothingIsReplaced) {
    root_.MakeFile("d\\a.txt", "a");
    root_.MakeFile("d\\b.txt", "b");
    AddRow("d");
    RunCommand(IDM_RENAME);
    ASSERT_TRUE(FileExists(root_ / "d\\d1.txt"));
    // The two files are renamed to d1.txt and d2.txt in an order the test does not fix, so the
    // content of d1.txt tells which original name it took.
    const Text moved = FileExists(root_ / "d\\d1.txt") && ReadFileBytes(root_ / "d\\d1.txt") == "a" ? "a.txt" : "b.txt";
    // A newcomer now holds that original name, so moving d1.txt back onto it must be refused.
    root_.MakeFile("d\\" + moved, "newcomer");
    Undo();
    EXPECT_EQ(ReadFileBytes(root_ / ("d\\" + moved)), "newcomer");
    const Text other = moved == "a.txt" ? "b.txt" : "a.txt";
    // The other file has its first letter as its content, so it is checked as having come back
    // unchanged.
    EXPECT_EQ(ReadFileBytes(root_ / ("d\\" + other)), other.substr(0, 1));
    EXPECT_EQ(ListEntries(root_.Path()).size(), 4u);  // d\, the newcomer, the other one back, the one that stayed
    // The undo's journal names the move it did not make, and why.
    const auto refused = RefusalsIn(Newest());
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].change.at(0), L"move");
    // In the undo's journal, field 2 of a move is its destination: the name the newcomer holds.
    EXPECT_EQ(refused[0].change.at(2), ToWideString(root_ / ("d\\" + moved)));
    EXPECT_EQ(refused[0].reason, FromUtf8(OutcomeWords(Outcome::NameTaken)));
}

TEST_F(UndoRunTest, EachUndoGoesOneRunFurtherBackUntilNothingIsLeft) {
    root_.MakeFile("d\\a.txt", "a");
    AddRow("d");
    // No run has written a journal yet, so the menu item is grayed.
    EXPECT_FALSE(UndoAvailable());
    RunCommand(IDM_RENAME);  // a.txt -> d1.txt
    RunCommand(IDM_WITH_FILE_NAME);
    RunCommand(IDM_RENAME);  // d1.txt -> d1d1.txt
    ASSERT_TRUE(FileExists(root_ / "d\\d1d1.txt"));
    EXPECT_TRUE(UndoAvailable());
    Undo();
    EXPECT_TRUE(FileExists(root_ / "d\\d1.txt"));
    EXPECT_TRUE(UndoAvailable());
    Undo();
    EXPECT_TRUE(FileExists(root_ / "d\\a.txt"));
    EXPECT_FALSE(UndoAvailable());
    // With every run undone, the command is still sent and must leave the folder as it is.
    Undo();  // nothing left: nothing changes
    EXPECT_EQ(ListEntries(root_.Path()), (std::vector<Text>{"d\\", "d\\a.txt"}));
}

// Every item passed over has its line and reason, and the status cell agrees with the journal.
TEST_F(UndoRunTest, JournalNamesWhatWasPassedOverAndTheStatusCellAgrees) {
    root_.MakeFile("d\\a.txt", "a");
    // Whichever of a.txt and c.txt is numbered first, one of them wants d1.txt and finds it taken.
    root_.MakeFile("d\\d1.txt", "taken");  // listed first or second, the other one's name is taken
    root_.MakeFile("d\\c.txt", "c");
    AddRow("d");
    RunCommand(IDM_RENAME);
    const std::wstring journal = Newest();
    const auto moves = LinesOf(journal, "move");
    const auto refused = LinesOf(journal, "not done");
    ASSERT_EQ(LinesOf(journal, "total").size(), 1u);
    // A refused move still has its move line, followed by a "not done" line. For example, 3 move
    // lines and 1 refusal give 2 changed.
    const int changed = static_cast<int>(moves.size() - refused.size());
    const int passed = static_cast<int>(refused.size() + LinesOf(journal, "passed over").size());
    for (const JournalLine& line : refused) EXPECT_EQ(line[1], FromUtf8(OutcomeWords(Outcome::NameTaken)));
    EXPECT_GE(passed, 1);
    // With 2 changed and 1 passed over, the cell reads "2 (跳过 1)".
    EXPECT_EQ(CellText(0, 2), std::to_string(changed) + " (跳过 " + std::to_string(passed) + ")");
    // The head line carries the journal format, the run, the command, a fixed text and, in field
    // 6, the number of rows; fields 0 and 5 are not checked.
    const JournalLine first = Lines(journal).front();
    ASSERT_GE(first.size(), 7u);
    EXPECT_EQ(first[1], L"journal 2");
    EXPECT_TRUE(first[2].starts_with(L"run "));
    EXPECT_EQ(first[3], L"rename");
    EXPECT_EQ(first[4], L"\u904d\u5386\u5f00\u59cb\u66f4\u540d");
    EXPECT_EQ(first[6], L"rows 1");
}

// What a process ended half-way leaves: the lines written so far, the last
// one announcing a move that never happened, and no totals.
TEST_F(UndoRunTest, ARunCutShortIsUndoneJustTheSame) {
    root_.MakeFile("d\\a.txt", "a");
    root_.MakeFile("d\\b.txt", "b");
    AddRow("d");
    const TreeState before = StateOf(root_);
    RunCommand(IDM_RENAME);
    const std::wstring journal = Newest();
    {
        const auto lines = ReadJournal(journal);
        ASSERT_TRUE(lines);
        // The rebuilt journal starts with the UTF-8 byte order mark.
        std::string cut = "\xEF\xBB\xBF";
        for (const JournalLine& line : *lines) {
            // Dropping the totals line and empty lines leaves only what an interrupted run would
            // have written.
            if (line.empty() || line[0] == L"total") continue;
            LineBuilder builder;
            for (const std::wstring& field : line) builder.Text(field);
            cut += builder.Sealed();
        }
        // Announced, with the identity of a file, and then the process was gone.
        cut += LineBuilder()
                   .Word("move")
                   .Text(ToWideString(root_ / "d\\never.txt"))
                   .Text(ToWideString(root_ / "d\\d9.txt"))
                   .Word("id 00000001-0000000000000001")
                   .Sealed();
        // Overwrites the run's journal in place, so it stays the newest one and is the one undone.
        WriteBytes(journal, cut);
    }
    EXPECT_TRUE(LinesOf(journal, "total").empty());
    Undo();
    // The two real moves are still taken back, while the announced one is refused because its
    // target does not exist.
    EXPECT_EQ(StateOf(root_), before);
    const auto refused = RefusalsIn(Newest());
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].change.at(1), ToWideString(root_ / "d\\d9.txt"));
    EXPECT_EQ(refused[0].reason, FromUtf8(OutcomeWords(Outcome::Gone)));
}

TEST_F(UndoRunTest, OnlyTheNewestJournalsAreKept) {
    root_.MakeDirectory("d");
    AddRow("d");
    // Three more runs than the limit, so at least three journals must be dropped.
    for (size_t run = 0; run < kJournalsKept + 3; ++run) RunCommand(IDM_REMOVE_EMPTY);
    EXPECT_EQ(JournalsNewestFirst(JournalFolder(ConfigDirectory)).size(), kJournalsKept);
}

}  // namespace
