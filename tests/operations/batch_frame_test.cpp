/*
 * Tests ProgressPosition's arithmetic and what a BatchFrame's lifetime does to the main window.
 * While a frame exists a batch counts as running. SetBusyLayout(true) moves the list top to 20 and
 * disables the batch menu items. Ending the frame restores the items and returns the list top to
 * 0. RowPath gives a path only for a row that exists and holds text.
 */
#include "operations/batch_frame.h"

#include <gtest/gtest.h>

#include "tests/operations/rename_support.h"
#include "tests/support/main_window_fixture.h"
#include "tests/support/text_paths.h"

struct ProgressCase {
    int done;
    int total;
    int position;
};
void PrintTo(const ProgressCase& c, std::ostream* out) { *out << c.done << " of " << c.total; }

class ProgressPositionTest : public testing::TestWithParam<ProgressCase> {};

// The position is done over total in thousandths, truncated: 2 of 7 is 2000/7 = 285.7, which reads
// as 285. A total of 0 gives 0.
TEST_P(ProgressPositionTest, IsThousandthsTruncated) {
    const ProgressCase c = GetParam();
    EXPECT_EQ(ProgressPosition(c.done, c.total), c.position);
}

INSTANTIATE_TEST_SUITE_P(Steps, ProgressPositionTest,
                         testing::Values(ProgressCase{1, 3, 333}, ProgressCase{2, 3, 666}, ProgressCase{3, 3, 1000},
                                         ProgressCase{1, 1, 1000}, ProgressCase{2, 7, 285}, ProgressCase{0, 4, 0},
                                         ProgressCase{0, 0, 0}));

using BatchFrameTest = MainWindowTest;

TEST_F(BatchFrameTest, BusyLayoutLocksTheRowsUntilTheFrameEnds) {
    {
        BatchFrame frame("test", "test");
        frame.SetBusyLayout(true);
        EXPECT_TRUE(IsBatchRunning());
        EXPECT_EQ(ListTop(), 20);
        for (const UINT item : kBatchItems) EXPECT_FALSE(ItemEnabled(item)) << item;
        for (const UINT item : kFreeItems) EXPECT_TRUE(ItemEnabled(item)) << item;
    }
    EXPECT_FALSE(IsBatchRunning());
    EXPECT_EQ(ListTop(), 0);
    for (const UINT item : kBatchItems) EXPECT_TRUE(ItemEnabled(item)) << item;
}

// Without SetBusyLayout, a list already at 20 stays there while the frame lives, yet still returns
// to 0 when the frame ends.
TEST_F(BatchFrameTest, IdleLayoutStaysButTheListReturnsToTheTopAnyway) {
    SetListTop(20);
    {
        const BatchFrame frame("test", "test");
        EXPECT_TRUE(IsBatchRunning());
        EXPECT_EQ(ListTop(), 20);
    }
    EXPECT_EQ(ListTop(), 0);
}

// Row 1 is empty and row 2 does not exist, so both give nullopt. Row 0 gives nullopt too once
// every row is removed.
TEST_F(BatchFrameTest, EmptyOrVanishedRowsHaveNoPath) {
    AddDirectoryRow("C:\\data");
    AddDirectoryRow("");
    EXPECT_EQ(BatchFrame::RowPath(0), std::wstring(L"C:\\data"));
    EXPECT_EQ(BatchFrame::RowPath(1), std::nullopt);
    EXPECT_EQ(BatchFrame::RowPath(2), std::nullopt);
    RemoveAllRows();
    EXPECT_EQ(BatchFrame::RowPath(0), std::nullopt);
}
