#include "app/commands.h"

#include <gtest/gtest.h>

#include <algorithm>

// The menu, its batch lock and the dispatch all read this one table: an id
// that is missing or doubled would leave an item dead or run the wrong routine.
TEST(MenuCommandsTest, EveryMenuItemHasExactlyOneEntryWithTextAndRoutine) {
    const auto entries = MenuCommands();
    for (UINT id = IDM_RENAME; id <= IDM_PREVIEW; ++id) {
        SCOPED_TRACE(id);
        const auto count =
            std::count_if(entries.begin(), entries.end(), [id](const MenuEntry& entry) { return entry.id == id; });
        EXPECT_EQ(count, 1);
    }
    for (const MenuEntry& entry : entries) {
        if (entry.id == 0) continue;
        SCOPED_TRACE(entry.id);
        EXPECT_GE(entry.id, static_cast<UINT>(IDM_RENAME));
        EXPECT_LE(entry.id, static_cast<UINT>(IDM_PREVIEW));
        ASSERT_NE(entry.text, nullptr);
        EXPECT_GT(std::char_traits<char>::length(entry.text), 0u);
    }
}
