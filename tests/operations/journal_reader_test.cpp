// A long journal is read in blocks from its end: wherever a block boundary
// falls, even between a CR and its LF, every change comes back, last first.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "operations/journal.h"
#include "tests/support/journal_tools.h"
#include "tests/support/temp_dir.h"
#include "toolkit/paths.h"

namespace {

TEST(JournalChanges, EveryBlockBoundaryGivesEveryChangeLastFirst) {
    const TempDir folder;
    const std::wstring path = ToWideString(folder / "journal.txt");
    const std::string first = JournalHead(1);
    // Over two blocks of lines of one length; the last line's length moves the
    // boundaries through every position of a line.
    constexpr int kLines = 3000;
    const std::string sample = LineBuilder().Word("move").Text(L"C:\\a\\0000").Text(L"C:\\b\\0000").Sealed();
    for (size_t pad = 0; pad < sample.size(); ++pad) {
        SCOPED_TRACE(pad);
        std::string journal = first;
        std::vector<JournalEntry> written;
        for (int line = 0; line < kLines; ++line) {
            wchar_t number[8];
            swprintf(number, 8, L"%04d", line);
            written.push_back(JournalEntry::Move(std::wstring(L"C:\\a\\") + number, std::wstring(L"C:\\b\\") + number));
            journal += LineBuilder().Word("move").Text(written.back().path).Text(written.back().target).Sealed();
        }
        // A change the system refused, then the last line.
        journal += LineBuilder().Word("move").Text(L"C:\\refused").Text(L"C:\\x").Sealed();
        journal += LineBuilder().Word("not done").Word("the new name is taken").Sealed();
        journal += LineBuilder().Word("total").Word(std::string(pad, 'p')).Sealed();
        WriteBytes(path, journal);

        const JournalChanges changes(path);
        ASSERT_TRUE(changes.IsOpen());
        EXPECT_EQ(changes.Count(), kLines);
        std::vector<JournalEntry> read;
        changes.LastFirst([&](const JournalEntry& entry) {
            read.push_back(entry);
            return true;
        });
        ASSERT_EQ(read.size(), written.size());
        for (size_t i = 0; i < read.size(); ++i) ASSERT_EQ(read[i], written[written.size() - 1 - i]) << i;
    }
}

}  // namespace
