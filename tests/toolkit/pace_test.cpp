/*
 * Tests UpdatePace, which for each offered time in milliseconds decides whether an update is shown
 * now. The first offer is shown, and later offers are shown only once 50 ms have passed since the
 * last one shown. An offer that is held back is reported once by TakeHeldBack, unless a later
 * shown offer replaced it.
 */
#include "toolkit/pace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "toolkit/text.h"

struct PaceCase {
    const char* name;
    std::vector<ULONGLONG> offers;  // milliseconds
    Text shown;                     // 'y' or 'n' per offer
    bool heldBackAtEnd;
};
void PrintTo(const PaceCase& c, std::ostream* out) { *out << c.name; }

class UpdatePaceTest : public testing::TestWithParam<PaceCase> {};

TEST_P(UpdatePaceTest, ShowsTheFirstThenOneInFiftyMillisecondsAndNeverLosesTheLast) {
    const PaceCase& c = GetParam();
    UpdatePace pace;
    Text shown;
    for (const ULONGLONG now : c.offers) shown += pace.Offer(now) ? 'y' : 'n';
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(pace.TakeHeldBack(), c.heldBackAtEnd);
    // A second call after taking the held-back flag must find nothing.
    EXPECT_FALSE(pace.TakeHeldBack()) << "the held-back value is shown once";
}

// In the burst, 100 shows, then 101 and 149 are within 50 ms; 150 is exactly 50 after 100, so it
// shows; 151 is held back. In the last case, 140 is held back but then replaced by 150.
INSTANTIATE_TEST_SUITE_P(Offers, UpdatePaceTest,
                         testing::Values(PaceCase{"one offer", {0}, "y", false},
                                         PaceCase{"a burst", {100, 101, 149, 150, 151}, "ynnyn", true},
                                         PaceCase{"a slow row", {100, 200, 300}, "yyy", false},
                                         PaceCase{"the last one on the beat", {100, 140, 150}, "yny", false}),
                         [](const auto& info) {
                             Text name = info.param.name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });
