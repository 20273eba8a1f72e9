/*
 * Table tests for TargetFolder, which picks the folder below a row directory that a file is
 * classified into, and for JoinPath. A category gives row\category with doubled and trailing
 * backslashes dropped. An empty category falls back to the extension without its dot, in the case
 * it was found. A category gives nullopt, so the file stays, when it is absolute, drive-relative,
 * holds a colon, starts with a slash or backslash, or has a component made of two or more dots,
 * even with a trailing space. The 5C trail byte of kTrailBackslash checks that backslashes are
 * found by character, not by byte.
 */
#include "operations/classify.h"

#include <gtest/gtest.h>

#include <optional>

#include "tests/support/text_paths.h"

namespace {

// "乗" is 81 5C in code page 936: its second byte is a backslash.
const Text kTrailBackslash = "乗";

struct TargetCase {
    const char* name;
    Text rowPath;
    Text category;
    Text extension;
    std::optional<Text> target;  // nothing: the file stays
};
void PrintTo(const TargetCase& c, std::ostream* out) { *out << c.name; }

class TargetFolderTest : public testing::TestWithParam<TargetCase> {};

TEST_P(TargetFolderTest, StaysInsideTheRowDirectory) {
    const TargetCase& c = GetParam();
    // An empty target in the table stands for nullopt, meaning the file stays where it is.
    const auto expected = c.target ? std::optional(W(*c.target)) : std::nullopt;
    EXPECT_EQ(TargetFolder(W(c.rowPath), W(c.category), W(c.extension)), expected);
}

// A row without a trailing backslash, shared by most cases.
const Text kRow = "D:\\photos";

// With neither category nor extension, the row comes back as written: "D:\photos" stays as it is,
// and so does "D:\photos\". A lone dot counts as no extension. ".\图片" keeps its single dot, since
// only components of two or more dots count as a climb.
INSTANTIATE_TEST_SUITE_P(
    Cases, TargetFolderTest,
    testing::Values(TargetCase{"Category", kRow, "图片", ".jpg", "D:\\photos\\图片"},
                    TargetCase{"RowWithTrailingBackslash", "D:\\photos\\", "图片", ".jpg", "D:\\photos\\图片"},
                    TargetCase{"DriveRoot", "D:\\", "图片", ".jpg", "D:\\图片"},
                    TargetCase{"NestedCategory", kRow, "图片\\2020", ".jpg", "D:\\photos\\图片\\2020"},
                    TargetCase{"DoubledAndTrailingBackslashesInCategory", kRow, "图片\\\\2020\\", ".jpg",
                               "D:\\photos\\图片\\2020"},
                    TargetCase{"CategoryEndingInABackslashByte", kRow, "表" + kTrailBackslash, ".jpg",
                               "D:\\photos\\表" + kTrailBackslash},
                    TargetCase{"DotsInsideANameAreNoClimb", kRow, "a..b\\...x", ".jpg", "D:\\photos\\a..b\\...x"},
                    TargetCase{"SameFolderDot", kRow, ".\\图片", ".jpg", "D:\\photos\\.\\图片"},
                    TargetCase{"NoCategory", kRow, "", ".txt", "D:\\photos\\txt"},
                    TargetCase{"NoCategoryKeepsLetterCase", kRow, "", ".TXT", "D:\\photos\\TXT"},
                    TargetCase{"NoCategoryLastExtensionOnly", kRow, "", ".gz", "D:\\photos\\gz"},
                    TargetCase{"NoExtension", kRow, "", "", "D:\\photos"},
                    TargetCase{"NoExtensionRowWithTrailingBackslash", "D:\\photos\\", "", "", "D:\\photos\\"},
                    TargetCase{"LoneDot", kRow, "", ".", "D:\\photos"},
                    TargetCase{"Drive", kRow, "C:\\图片", ".jpg", std::nullopt},
                    TargetCase{"DriveRelative", kRow, "C:图片", ".jpg", std::nullopt},
                    TargetCase{"Stream", kRow, "图片:x", ".jpg", std::nullopt},
                    TargetCase{"LeadingBackslash", kRow, "\\图片", ".jpg", std::nullopt},
                    TargetCase{"LeadingSlash", kRow, "/图片", ".jpg", std::nullopt},
                    TargetCase{"NetworkShare", kRow, "\\\\server\\share", ".jpg", std::nullopt},
                    TargetCase{"Parent", kRow, "..", ".jpg", std::nullopt},
                    TargetCase{"ParentThenFolder", kRow, "..\\图片", ".jpg", std::nullopt},
                    TargetCase{"ClimbAfterDescent", kRow, "图片\\..\\..\\x", ".jpg", std::nullopt},
                    TargetCase{"ClimbWithSlashes", kRow, "图片/../../x", ".jpg", std::nullopt},
                    TargetCase{"ClimbWithTrailingSpace", kRow, "图片\\.. \\x", ".jpg", std::nullopt},
                    TargetCase{"ClimbWithMoreDots", kRow, "...", ".jpg", std::nullopt},
                    TargetCase{"ClimbAfterBackslashByte", kRow, "表" + kTrailBackslash + "\\..", ".jpg", std::nullopt}),
    [](const testing::TestParamInfo<TargetCase>& info) { return info.param.name; });

struct JoinCase {
    Text folder;
    Text name;
    Text joined;
};
void PrintTo(const JoinCase& c, std::ostream* out) { *out << testing::PrintToString(c.folder + "|" + c.name); }

class JoinPathTest : public testing::TestWithParam<JoinCase> {};

// A folder that already ends in a backslash gets none added: "D:\" and "a.jpg" give "D:\a.jpg". An
// empty name gives the folder unchanged.
TEST_P(JoinPathTest, PutsExactlyOneBackslashBetween) {
    EXPECT_EQ(JoinPath(W(GetParam().folder), W(GetParam().name)), W(GetParam().joined));
}

INSTANTIATE_TEST_SUITE_P(
    Paths, JoinPathTest,
    testing::Values(JoinCase{"D:\\photos", "a.jpg", "D:\\photos\\a.jpg"},
                    JoinCase{"D:\\photos\\", "a.jpg", "D:\\photos\\a.jpg"}, JoinCase{"D:\\", "a.jpg", "D:\\a.jpg"},
                    JoinCase{"D:\\photos", "", "D:\\photos"},
                    // Its last byte is 5C, but it is no backslash.
                    JoinCase{"D:\\" + kTrailBackslash, "a.jpg", "D:\\" + kTrailBackslash + "\\a.jpg"}));

}  // namespace
