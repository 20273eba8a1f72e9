/*
 * Tests BatchRun, which carries out a BatchCommand over the rows of a surface. The tests cover the
 * progress arithmetic, the busy layout and lock held for as long as a run object lives, and how a
 * row's text becomes a path. Whole runs go through RunBatch over a RecordingSurface, which needs
 * no window and records statuses, progress positions, layouts, captions and how often the lock was
 * begun and ended. The rename run and its undo share one program directory, so the undo takes back
 * what the rename did.
 */
#include "operations/batch_run.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "operations/rename.h"
#include "operations/undo.h"
#include "stores/config_store.h"
#include "tests/operations/rename_support.h"
#include "tests/support/main_window_fixture.h"
#include "tests/support/recording_surface.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text_paths.h"

struct ProgressCase {
    int done;
    int total;
    int position;
};
void PrintTo(const ProgressCase& c, std::ostream* out) { *out << c.done << " of " << c.total; }

class ProgressPositionTest : public testing::TestWithParam<ProgressCase> {};

TEST_P(ProgressPositionTest, IsThousandthsTruncated) {
    const ProgressCase c = GetParam();
    EXPECT_EQ(ProgressPosition(c.done, c.total), c.position);
}

INSTANTIATE_TEST_SUITE_P(Steps, ProgressPositionTest,
                         testing::Values(ProgressCase{1, 3, 333}, ProgressCase{2, 3, 666}, ProgressCase{3, 3, 1000},
                                         ProgressCase{1, 1, 1000}, ProgressCase{2, 7, 285}, ProgressCase{0, 4, 0},
                                         ProgressCase{0, 0, 0}));

namespace {

// NoWork lets a run be made and ended with nothing done, so only its layout and lock are observed.
void NoWork(BatchRun&) {}
constexpr BatchCommand kIdle{"test", "test", ProgressAt::RowEnd, NoWork};
constexpr BatchCommand kRename{"rename", "rename", ProgressAt::RowEnd, RenameRows};
// Only kUndo reports progress AtPace, and only it has a fifth member, JournalToUndo.
constexpr BatchCommand kUndo{"undo", "undo", ProgressAt::AtPace, UndoRun, JournalToUndo};

}  // namespace

using BatchRunTest = MainWindowTest;

TEST_F(BatchRunTest, BusyLayoutLocksTheRowsUntilTheRunEnds) {
    {
        BatchRun run(kIdle, Surface(), RealDisk(), ConfigDirectory);
        run.SetBusyLayout(true);
        EXPECT_TRUE(IsBatchRunning());
        EXPECT_EQ(ListTop(), 20);
        for (const UINT item : kBatchItems) EXPECT_FALSE(ItemEnabled(item)) << item;
        for (const UINT item : kFreeItems) EXPECT_TRUE(ItemEnabled(item)) << item;
    }
    EXPECT_FALSE(IsBatchRunning());
    EXPECT_EQ(ListTop(), 0);
    for (const UINT item : kBatchItems) EXPECT_TRUE(ItemEnabled(item)) << item;
}

TEST_F(BatchRunTest, IdleLayoutStaysButTheListReturnsToTheTopAnyway) {
    // The surface is put in the busy layout before the run, so the list is already at 20. The run
    // keeps it there, and its end still returns it to 0.
    Surface().SetBusyLayout(true);
    {
        const BatchRun run(kIdle, Surface(), RealDisk(), ConfigDirectory);
        EXPECT_TRUE(IsBatchRunning());
        EXPECT_EQ(ListTop(), 20);
    }
    EXPECT_EQ(ListTop(), 0);
}

TEST(BatchRunRows, EmptyOrVanishedRowsHaveNoPath) {
    const TempDir program;
    // The rows are a plain folder, an empty row, a name ending in a dot and a name ending in a
    // backslash. Index 4 lies past the last row.
    RecordingSurface surface({L"C:\\data", L"", L"C:\\e.", L"C:\\f\\"});
    const BatchRun run(kIdle, surface, RealDisk(), program.Path());
    EXPECT_EQ(run.RowPath(0), std::wstring(L"C:\\data"));
    EXPECT_EQ(run.RowPath(1), std::nullopt);
    // "C:\e." reads as "C:\e": another folder than the one listed.
    EXPECT_EQ(run.RowPath(2), std::nullopt);
    // A trailing backslash still names the listed folder, so that row keeps its text as written.
    EXPECT_EQ(run.RowPath(3), std::wstring(L"C:\\f\\"));
    EXPECT_EQ(run.RowPath(4), std::nullopt);
}

// A batch needs no window: over a surface of its own it renames, shows its
// counts and progress, keeps the lock balanced, and its undo takes it back.
TEST(BatchRunRows, ARunWorksOnAnySurface) {
    const TempDir program, root;
    root.MakeFile("a\\x.txt", "1");
    root.MakeFile("a\\y.txt", "2");
    root.MakeFile("b\\z.txt", "3");
    RecordingSurface surface({root / L"a", root / L"b"});

    // Files are renamed after their row's folder and numbered from 1 within each row: a gets a1
    // and a2, and b gets b1. Each status cell holds that row's count.
    RunBatch(kRename, surface, RealDisk(), program.Path());

    EXPECT_EQ(ListTree(root.Path()), (std::vector<Text>{"a\\a1.txt", "a\\a2.txt", "b\\b1.txt"}));
    EXPECT_EQ(surface.statuses, (std::map<int, Text>{{0, "2"}, {1, "1"}}));
    // Progress is reported at each row's end. With two rows, the first ends at 1/2 = 500 and the
    // second at 1000.
    EXPECT_EQ(surface.positions, (std::vector<int>{500, 1000}));
    EXPECT_EQ(surface.layouts.front(), true);
    EXPECT_EQ(surface.layouts.back(), false);
    // The lock is begun once and ended once, so it stays balanced.
    EXPECT_EQ(surface.begun, 1);
    EXPECT_EQ(surface.ended, 1);

    RecordingSurface undoSurface({});
    // The undo surface has no rows. What it undoes comes from the program directory the rename
    // also used, not from the list.
    RunBatch(kUndo, undoSurface, RealDisk(), program.Path());
    EXPECT_EQ(ListTree(root.Path()), (std::vector<Text>{"a\\x.txt", "a\\y.txt", "b\\z.txt"}));
    // During the undo the caption shows the undo message, and afterwards it returns to the title.
    EXPECT_EQ(undoSurface.captions, (std::vector<Text>{"正在撤销....", "Sorvane"}));
    EXPECT_EQ(undoSurface.positions.back(), 1000);
    EXPECT_EQ(undoSurface.ended, 1);
}

// Under "只预览" the run changes nothing and says so in its status cells.
TEST(BatchRunRows, APreviewOnAnySurfaceChangesNothing) {
    const TempDir program, root;
    root.MakeFile("a\\x.txt", "1");
    RecordingSurface surface({root / L"a"});
    surface.previewOnly = true;
    // The journal viewer is replaced by one that does nothing for this run and reset to null
    // afterwards.
    SetJournalViewer([](const std::wstring&) {});

    RunBatch(kRename, surface, RealDisk(), program.Path());

    SetJournalViewer(nullptr);
    EXPECT_EQ(ListTree(root.Path()), (std::vector<Text>{"a\\x.txt"}));
    // The status cell shows 预览 with the count of files the rename would have touched, while the
    // tree stays as it was.
    EXPECT_EQ(surface.statuses, (std::map<int, Text>{{0, "预览 1"}}));
}
