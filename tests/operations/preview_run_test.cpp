#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <vector>

#include "operations/journal.h"
#include "operations/undo.h"
#include "stores/config_store.h"
#include "tests/support/batch_run_fixture.h"
#include "tests/support/file_system_tools.h"
#include "tests/support/journal_tools.h"
#include "windows/main_window.h"

namespace {

std::vector<std::wstring> opened;
void RecordOpened(const std::wstring& path) { opened.push_back(path); }

// A journal's change and passed-over lines: everything but its first and last line.
std::vector<JournalLine> Plan(const std::wstring& journal) {
    std::vector<JournalLine> lines = Lines(journal);
    if (!lines.empty()) lines.erase(lines.begin());
    std::erase_if(lines, [](const JournalLine& line) { return line.empty() || line[0] == L"total"; });
    return lines;
}

TextArray StatusCells() {
    TextArray cells;
    for (int row = 0; row < RowCount(); ++row) cells.push_back(CellText(row, 2));
    return cells;
}

class PreviewRunTest : public BatchRunTest {
protected:
    void SetUp() override {
        BatchRunTest::SetUp();
        opened.clear();
        SetJournalViewer(RecordOpened);
    }
    void TearDown() override {
        SetJournalViewer(nullptr);
        BatchRunTest::TearDown();
    }
};

struct PreviewCase {
    const char* name;
    UINT command;
    bool withFileName;
    std::function<void(const TempDir&)> build;
    TextArray rows;
};
void PrintTo(const PreviewCase& c, std::ostream* out) { *out << c.name; }

const PreviewCase kCases[] = {
    // New names that collide with files there and with each other's.
    {"RenameIntoTakenNames",
     IDM_RENAME,
     false,
     [](const TempDir& root) {
         for (const char* file :
              {"d\\a.txt", "d\\b.txt", "d\\d1.txt", "d\\d3.txt", "d\\sub\\x.txt", "d\\sub\\sub2.txt"})
             root.MakeFile(file, file);
         root.MakeFile("e\\only.jpg", "e");
     },
     {"d", "e"}},
    {"RenameWithFileNameIntoTakenNames",
     IDM_RENAME,
     true,
     [](const TempDir& root) {
         for (const char* file : {"d\\a.txt", "d\\d1a.txt", "d\\d2d1a.txt", "d\\c"}) root.MakeFile(file, file);
     },
     {"d"}},
    // The second row sees the first one's planned names, and not the old ones.
    {"RenameAFolderListedTwice",
     IDM_RENAME,
     true,
     [](const TempDir& root) { root.MakeFile("d\\a.txt", "a"); },
     {"d", "d"}},
    // Moves that empty folders the last pass then removes, a name already
    // taken in a category folder, and a category leading outside the row.
    {"ClassifyAndItsLastPass",
     IDM_CLASSIFY,
     false,
     [](const TempDir& root) {
         WriteSetting(".jpg", "图片");
         WriteSetting(".png", "..\\out");
         root.MakeFile("d\\a.jpg", "a");
         root.MakeFile("d\\sub\\b.jpg", "b");
         root.MakeFile("d\\sub\\zero");
         root.MakeFile("d\\sub\\deeper\\zero");
         root.MakeFile("d\\图片\\c.jpg", "c there");
         root.MakeFile("d\\other\\c.jpg", "c here");
         root.MakeFile("d\\p.png", "p");
         root.MakeFile("d\\notes.txt", "n");
         root.MakeDirectory("d\\empty");
     },
     {"d"}},
    // The moves create category folders that the last pass walks among the
    // folders already there, in name order: "bin", emptied of its zero-byte
    // files and removed, comes before "empty" and "sub".
    {"ClassifyCreatesFoldersItsLastPassWalks",
     IDM_CLASSIFY,
     false,
     [](const TempDir& root) {
         for (const char* file :
              {"photos\\a.jpg", "photos\\b.txt", "photos\\c.pdf", "docs\\d.pdf", "docs\\e.jpg", "docs\\old\\g.txt"})
             root.MakeFile(file, file);
         for (const char* zero : {"photos\\zero.bin", "photos\\sub\\z.bin", "photos\\sub\\y.bin", "docs\\f.bin"})
             root.MakeFile(zero);
         root.MakeDirectory("photos\\empty");
     },
     {"photos", "docs"}},
    // "TXT" is the folder "txt" the first move created.
    {"ClassifyExtensionsThatDifferOnlyInCase",
     IDM_CLASSIFY,
     false,
     [](const TempDir& root) {
         root.MakeFile("d\\a.txt", "a");
         root.MakeFile("d\\b.TXT", "b");
         root.MakeFile("d\\sub\\c.Txt", "c");
     },
     {"d"}},
    // Under Wine two Linux names that differ only in letter case are two
    // files, and the run renames both.
    {"RenameLinuxNamesThatDifferOnlyInCase",
     IDM_RENAME,
     false,
     [](const TempDir& root) {
         root.MakeFile("d\\b.txt", "b");
         if (!MakeLinuxFile(root / "d\\A.txt", "upper") || !MakeLinuxFile(root / "d\\a.txt", "lower"))
             GTEST_SKIP() << "no way to make names that differ only in case here (needs Wine and /bin/sh)";
     },
     {"d"}},
    {"ClassifyLinuxNamesThatDifferOnlyInCase",
     IDM_CLASSIFY,
     false,
     [](const TempDir& root) {
         root.MakeFile("d\\jpg\\c.jpg", "c");
         root.MakeDirectory("d\\sub");
         if (!MakeLinuxFile(root / "d\\A.jpg", "upper") || !MakeLinuxFile(root / "d\\sub\\a.jpg", "lower") ||
             !MakeLinuxFile(root / "d\\sub\\C.JPG", "other"))
             GTEST_SKIP() << "no way to make names that differ only in case here (needs Wine and /bin/sh)";
     },
     {"d"}},
    // The second row walks a folder the first one renamed: it meets the
    // names the run made there in name order ("sub10j.txt" before "sub1a.txt").
    {"RenameAFolderAnEarlierRowRenamed",
     IDM_RENAME,
     true,
     [](const TempDir& root) {
         for (const char* file :
              {"k.txt", "b.txt", "j.txt", "a.txt", "i.txt", "c.txt", "h.txt", "d.txt", "g.txt", "e.txt", "f.txt"})
             root.MakeFile(Text("d\\sub\\") + file, file);
     },
     {"d", "d\\sub"}},
    // Names code page 936 can't hold, ordered among the others as NTFS orders them.
    {"RenameNamesOutsideTheCodePage",
     IDM_RENAME,
     true,
     [](const TempDir& root) {
         root.MakeFile(L"d\\\uC0AC\uB791 \U0001F600.mp3", "love");
         root.MakeFile(L"d\\Stra\u00DFe.jpg", "street");
         root.MakeFile(L"d\\a.txt", "a");
         root.MakeFile(L"d\\Espa\u00F1a\\ni\u00F1o.txt", "boy");
     },
     {"d"}},
    {"ClassifyNamesOutsideTheCodePage",
     IDM_CLASSIFY,
     false,
     [](const TempDir& root) {
         WriteSetting(".jpg", "图片");
         root.MakeFile(L"d\\\uC0AC\uB791.\uB178\uB798", "song");
         root.MakeFile(L"d\\Espa\u00F1a\\Stra\u00DFe.jpg", "street");
         root.MakeFile(L"d\\Espa\u00F1a\\zero");
     },
     {"d"}},
    {"RemoveNestedEmptyFolders",
     IDM_REMOVE_EMPTY,
     false,
     [](const TempDir& root) {
         root.MakeFile("d\\data", "x");
         root.MakeDirectory("d\\A\\B\\C");
         root.MakeFile("d\\A\\B\\zero");
         root.MakeFile("d\\k\\keep\\data", "y");
         root.MakeFile("d\\k\\gone\\zero");
         root.MakeFile("e\\zero");
         root.MakeDirectory("e\\inner");
     },
     {"d", "e"}},
    // Windows refuses to remove a read-only folder, and the run keeps one
    // wherever it runs: so the folder above it stays too.
    {"RemoveAroundAReadOnlyFolder",
     IDM_REMOVE_EMPTY,
     false,
     [](const TempDir& root) {
         root.MakeFile("d\\zero");
         root.MakeDirectory("d\\open");
         root.MakeDirectory("d\\locked");
         root.MakeFile("e\\zero");
         if (!MakeFolderReadOnly(root / "d\\locked")) GTEST_SKIP() << "no way to make a read-only folder here";
     },
     {"d", "e"}},
};

class PreviewOracleTest : public PreviewRunTest, public testing::WithParamInterface<PreviewCase> {};

// The preview is the run itself with the changes held back: it leaves the disk
// as it was, and the real run that follows writes the very same lines.
TEST_P(PreviewOracleTest, ChangesNothingAndPlansExactlyWhatTheRunDoes) {
    const PreviewCase& c = GetParam();
    c.build(root_);
    if (IsSkipped()) return;
    for (const Text& row : c.rows) AddRow(row);
    if (c.withFileName) RunCommand(IDM_WITH_FILE_NAME);
    const TreeState before = StateOf(root_);

    RunCommand(IDM_PREVIEW);
    RunCommand(c.command);
    EXPECT_EQ(StateOf(root_), before);
    const std::wstring preview = NewestJournal();
    ASSERT_EQ(opened, std::vector<std::wstring>{preview});
    const JournalLine first = Lines(preview).front();
    EXPECT_NE(std::find(first.begin(), first.end(), L"preview"), first.end());
    const std::vector<JournalLine> planned = Plan(preview);
    EXPECT_FALSE(planned.empty());
    TextArray previewCells = StatusCells();

    RunCommand(IDM_PREVIEW);
    RunCommand(c.command);
    const std::wstring real = NewestJournal();
    ASSERT_NE(real, preview);
    EXPECT_NE(StateOf(root_), before);
    EXPECT_EQ(Plan(real), planned);
    EXPECT_EQ(opened.size(), 1u);  // only the preview opens its journal
    // The status cells said what would change, as "预览 ..." where the run writes one.
    const TextArray realCells = StatusCells();
    for (size_t row = 0; row < realCells.size(); ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(previewCells[row], realCells[row].empty() ? "" : "预览 " + realCells[row]);
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, PreviewOracleTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreviewRunTest, APreviewIsNeverUndone) {
    root_.MakeFile("d\\a.txt", "a");
    AddRow("d");
    RunCommand(IDM_RENAME);
    ASSERT_TRUE(FileExists(root_ / "d\\d1.txt"));
    RunCommand(IDM_PREVIEW);
    RunCommand(IDM_WITH_FILE_NAME);
    RunCommand(IDM_RENAME);  // would make d1d1.txt
    ASSERT_TRUE(FileExists(root_ / "d\\d1.txt"));
    RunCommand(IDM_UNDO);  // takes back the real run, not the preview after it
    EXPECT_TRUE(FileExists(root_ / "d\\a.txt"));
    EXPECT_FALSE(CanUndo());
}

}  // namespace
