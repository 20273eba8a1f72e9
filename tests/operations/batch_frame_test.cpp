#include "operations/batch_frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/operations/rename_support.h"
#include "tests/support/main_window_fixture.h"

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

struct PaceCase {
    const char* name;
    std::vector<ULONGLONG> offers;  // milliseconds
    Text shown;                     // 'y' or 'n' per offer
    bool heldBackAtEnd;
};
void PrintTo(const PaceCase& c, std::ostream* out) { *out << c.name; }

class UpdatePaceTest : public testing::TestWithParam<PaceCase> {};

TEST_P(UpdatePaceTest, ShowsTheFirstThenOneInFifteenMillisecondsAndNeverLosesTheLast) {
    const PaceCase& c = GetParam();
    UpdatePace pace;
    Text shown;
    for (const ULONGLONG now : c.offers) shown += pace.Offer(now) ? 'y' : 'n';
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(pace.TakeHeldBack(), c.heldBackAtEnd);
    EXPECT_FALSE(pace.TakeHeldBack()) << "the held-back value is shown once";
}

INSTANTIATE_TEST_SUITE_P(Offers, UpdatePaceTest,
                         testing::Values(PaceCase{"one offer", {0}, "y", false},
                                         PaceCase{"a burst", {100, 101, 114, 115, 116}, "ynnyn", true},
                                         PaceCase{"a slow row", {100, 200, 300}, "yyy", false},
                                         PaceCase{"the last one on the beat", {100, 110, 130}, "yny", false}),
                         [](const auto& info) {
                             Text name = info.param.name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

using BatchFrameTest = MainWindowTest;

TEST_F(BatchFrameTest, BusyLayoutLocksTheRowsUntilTheFrameEnds) {
    {
        const BatchFrame frame(true);
        EXPECT_TRUE(IsBatchRunning());
        EXPECT_EQ(ListTop(), 20);
        for (const UINT item : kBatchItems) EXPECT_FALSE(ItemEnabled(item)) << item;
        for (const UINT item : kFreeItems) EXPECT_TRUE(ItemEnabled(item)) << item;
    }
    EXPECT_FALSE(IsBatchRunning());
    EXPECT_EQ(ListTop(), 0);
    for (const UINT item : kBatchItems) EXPECT_TRUE(ItemEnabled(item)) << item;
}

TEST_F(BatchFrameTest, IdleLayoutStaysButTheListReturnsToTheTopAnyway) {
    SetListTop(20);
    {
        const BatchFrame frame(false);
        EXPECT_TRUE(IsBatchRunning());
        EXPECT_EQ(ListTop(), 20);
    }
    EXPECT_EQ(ListTop(), 0);
}

TEST_F(BatchFrameTest, EmptyOrVanishedRowsHaveNoPath) {
    AddDirectoryRow("C:\\data");
    AddDirectoryRow("");
    EXPECT_EQ(BatchFrame::RowPath(0), Text("C:\\data"));
    EXPECT_EQ(BatchFrame::RowPath(1), std::nullopt);
    EXPECT_EQ(BatchFrame::RowPath(2), std::nullopt);
    RemoveAllRows();
    EXPECT_EQ(BatchFrame::RowPath(0), std::nullopt);
}
