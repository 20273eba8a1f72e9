// The fixture builder every file-system test relies on, for names whose last
// byte is a backslash's: "x昞" is 78 95 5C in code page 936. Cut at that byte,
// the platform drops the lone lead byte and makes a stray folder "x".
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include "tests/support/disk_tools.h"

namespace {

const Text kName = "x\x95\x5C";

struct FixtureNameCase {
    const char* name;
    Text directory;  // made with MakeDirectory when not empty
    Text file;       // made with MakeFile when not empty
    std::vector<Text> entries;
};
void PrintTo(const FixtureNameCase& c, std::ostream* out) { *out << c.name; }

class FixtureNameTest : public testing::TestWithParam<FixtureNameCase> {};

TEST_P(FixtureNameTest, IsMadeAsOneName) {
    const FixtureNameCase& c = GetParam();
    const TempDir root;
    if (!c.directory.empty()) root.MakeDirectory(c.directory);
    if (!c.file.empty()) root.MakeFile(c.file, "x");
    EXPECT_EQ(ListEntries(root.Path()), c.entries);
}

INSTANTIATE_TEST_SUITE_P(
    Names, FixtureNameTest,
    testing::Values(
        FixtureNameCase{"Folder", "a\\" + kName + "\\b", "", {"a\\", "a\\" + kName + "\\", "a\\" + kName + "\\b\\"}},
        FixtureNameCase{"FolderOfAFile", "", kName + "\\f.txt", {kName + "\\", kName + "\\f.txt"}},
        FixtureNameCase{"File", "", "d\\" + kName, {"d\\", "d\\" + kName}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
