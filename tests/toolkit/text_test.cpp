/*
 * Tests the code page 936 text helpers: character length, search, trailing-backslash check, text
 * before and after a marker, and splitting. The cases revolve around one rule: a byte such as 0x5C
 * or 0x7C that is the second byte of a double-byte character is not a separator, while 0x80 and
 * 0xFF are single bytes even though they sit above 0x7F. Parameterized tables pair inputs with the
 * expected results. Two tests check the premises against the platform: the lead-byte ranges
 * against IsDBCSLeadByteEx, and the trail-byte characters against MultiByteToWideChar.
 */
#include "toolkit/text.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>

namespace {

// Index 0 is the one-byte "a"; index 1 starts the ideograph, which is expected to span two bytes.
TEST(CharacterLength, LeadByteTakesTwoBytes) {
    const Text text = "a图";
    EXPECT_EQ(CharacterLength(text, 0), 1u);
    EXPECT_EQ(CharacterLength(text, 1), 2u);
}

// 0x80 (the euro sign) and 0xFF stand alone in code page 936: a backslash
// after them is a separator, not the second byte of a character.
struct BoundaryCase {
    // The byte placed first in the text.
    unsigned char first;
    // CharacterLength expected at that byte: 2 for a real lead byte, 1 otherwise.
    size_t length;
};
// Prints the byte in hex so a failure names the case.
void PrintTo(const BoundaryCase& c, std::ostream* out) { *out << std::hex << static_cast<int>(c.first); }

class CharacterBoundary : public testing::TestWithParam<BoundaryCase> {};

TEST_P(CharacterBoundary, OnlyRealLeadBytesJoinTheNextByte) {
    // The text is the byte, two backslashes, then "x". With 0x81 the first backslash is its trail
    // byte, so the first free one is at 2; with 0x80 it is at 1.
    const Text text = Text(1, static_cast<char>(GetParam().first)) + "\\\\x";
    EXPECT_EQ(CharacterLength(text, 0), GetParam().length);
    EXPECT_EQ(FindFirst(text, "\\"), GetParam().length == 1 ? 1u : 2u);
    // The first two bytes end in a backslash only when that backslash is not swallowed as a trail
    // byte.
    EXPECT_EQ(EndsWithBackslash(text.substr(0, 2)), GetParam().length == 1);
}

TEST_P(CharacterBoundary, ALeadByteAtTheVeryEndStandsAlone) {
    const Text text = "a" + Text(1, static_cast<char>(GetParam().first));
    // A lead byte with nothing after it counts as one byte, so the length never reaches past the
    // end of the text.
    EXPECT_EQ(CharacterLength(text, 1), 1u);
}

INSTANTIATE_TEST_SUITE_P(Bytes, CharacterBoundary,
                         testing::Values(BoundaryCase{0x7F, 1}, BoundaryCase{0x80, 1}, BoundaryCase{0x81, 2},
                                         BoundaryCase{0xFE, 2}, BoundaryCase{0xFF, 1}),
                         [](const auto& info) {
                             // Names such as "x81"; the three characters and the terminator fit in
                             // the eight bytes.
                             char name[8];
                             std::snprintf(name, sizeof name, "x%02X", info.param.first);
                             return std::string(name);
                         });

TEST(CharacterLength, AgreesWithThePlatformOnEveryLeadByte) {
    // Checks all 256 byte values, each followed by 'A', against the platform's own lead-byte test
    // for code page 936; streaming the byte labels any failure.
    for (int byte = 0; byte < 256; ++byte) {
        const Text text = {static_cast<char>(byte), 'A'};
        EXPECT_EQ(CharacterLength(text, 0), IsDBCSLeadByteEx(936, static_cast<BYTE>(byte)) ? 2u : 1u) << byte;
    }
}

// Code page 936 characters whose second byte is "\" (0x5C) and "|" (0x7C).
const Text kTrailBackslash = "\x81\x5C";
const Text kTrailBar = "\x81\x7C";

// MB_ERR_INVALID_CHARS makes the conversion fail on an invalid sequence, so a result of 1 proves
// each two-byte string is exactly one valid character.
TEST(CharacterLength, TrailBytesUsedInTheseTestsBelongToRealCharacters) {
    for (const Text& character : {kTrailBackslash, kTrailBar}) {
        wchar_t wide[4] = {};
        ASSERT_EQ(MultiByteToWideChar(936, MB_ERR_INVALID_CHARS, character.data(), 2, wide, 4), 1);
        EXPECT_GE(wide[0], 0x4E00) << "not a CJK ideograph";
    }
}

struct MarkerCase {
    Text text;
    Text marker;
    Text before;
    Text after;
};

class MarkerTable : public testing::TestWithParam<MarkerCase> {};

// An absent marker gives an empty result on both sides, as in "abc"; a marker of several bytes
// must match whole.
TEST_P(MarkerTable, BeforeTakesTheFirstAndAfterTheLastOccurrence) {
    EXPECT_EQ(TextBefore(GetParam().text, GetParam().marker), GetParam().before);
    EXPECT_EQ(TextAfter(GetParam().text, GetParam().marker), GetParam().after);
}

// Traced case: in "a", "\", 0x81, 0x5C, "\", "b", the real backslashes sit at 1 and 4, so the
// results are "a" and "b"; the 0x5C at 3 is skipped.
INSTANTIATE_TEST_SUITE_P(
    Text, MarkerTable,
    testing::Values(MarkerCase{"图片=.jpg|.JPG", "=", "图片", ".jpg|.JPG"}, MarkerCase{"a=b=c", "=", "a", "c"},
                    MarkerCase{"=x", "=", "", "x"}, MarkerCase{"x=", "=", "x", ""}, MarkerCase{"abc", "=", "", ""},
                    MarkerCase{"", "=", "", ""}, MarkerCase{".tar.gz", ".", "", "gz"},
                    MarkerCase{".jpg", ".", "", "jpg"}, MarkerCase{"", ".", "", ""},
                    MarkerCase{"aXbxc", "x", "aXb", "c"},                   // letter case matters
                    MarkerCase{"a==b==c", "==", "a", "c"},                  // longer markers
                    MarkerCase{"ab=", "b==", "", ""},                       // a match must fit in the text
                    MarkerCase{"a" + kTrailBackslash + "b", "\\", "", ""},  // a second byte is no marker
                    MarkerCase{"a\\" + kTrailBackslash + "\\b", "\\", "a", "b"},
                    MarkerCase{kTrailBar + "=x", "|", "", ""}));

struct SplitCase {
    Text text;
    Text separator;
    TextArray pieces;
};

class SplitTable : public testing::TestWithParam<SplitCase> {};

// The array starts with five entries to show SplitText clears it first; its return value equals
// the number of pieces kept.
TEST_P(SplitTable, KeepsOnlyNonEmptyPiecesAndEmptiesTheArrayFirst) {
    TextArray array{"1", "2", "3", "4", "5"};
    EXPECT_EQ(SplitText(GetParam().text, GetParam().separator, array), static_cast<int>(GetParam().pieces.size()));
    EXPECT_EQ(array, GetParam().pieces);
}

// Empty pieces are dropped wherever they fall: "\\\\srv\\share\\a.jpg" yields only "srv", "share"
// and "a.jpg".
INSTANTIATE_TEST_SUITE_P(
    Text, SplitTable,
    testing::Values(SplitCase{".jpg|.JPG|.png|.PNG", "|", {".jpg", ".JPG", ".png", ".PNG"}},
                    SplitCase{"a||b|", "|", {"a", "b"}}, SplitCase{"|a||b|", "|", {"a", "b"}}, SplitCase{"|", "|", {}},
                    SplitCase{"abc", "|", {"abc"}}, SplitCase{"", "|", {}},
                    SplitCase{"图片=.jpg\r\n\r\n文档=.doc\r\n", "\r\n", {"图片=.jpg", "文档=.doc"}},
                    SplitCase{"D:\\photos\\2021\\a.jpg", "\\", {"D:", "photos", "2021", "a.jpg"}},
                    SplitCase{"\\\\srv\\share\\a.jpg", "\\", {"srv", "share", "a.jpg"}},
                    SplitCase{" a | b ", "|", {" a ", " b "}},  // pieces are not trimmed
                    SplitCase{"D:\\" + kTrailBackslash + "\\a", "\\", {"D:", kTrailBackslash, "a"}},
                    SplitCase{"x" + kTrailBar + "|y", "|", {"x" + kTrailBar, "y"}}));

}  // namespace
