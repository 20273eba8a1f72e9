// No name can end a field or a line of a journal, and a line that is not
// whole proves nothing.
#include "operations/journal_format.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct FieldCase {
    const char* name;
    std::wstring field;
    std::string encoded;
};
void PrintTo(const FieldCase& c, std::ostream* out) { *out << c.name; }

class FieldEncodingTest : public testing::TestWithParam<FieldCase> {};

TEST_P(FieldEncodingTest, IsWrittenSoAndReadBackExactly) {
    const FieldCase& c = GetParam();
    const std::string encoded = EncodeField(c.field);
    EXPECT_EQ(encoded, c.encoded);
    EXPECT_EQ(encoded.find_first_of("\t\r\n"), std::string::npos);
    EXPECT_EQ(DecodeField(encoded), c.field);
}

INSTANTIATE_TEST_SUITE_P(Names, FieldEncodingTest,
                         testing::Values(FieldCase{"Plain", L"C:\\d\\a.txt", "C:\\d\\a.txt"},
                                         FieldCase{"Chinese", L"\u56fe\u7247.jpg", "\xE5\x9B\xBE\xE7\x89\x87.jpg"},
                                         FieldCase{"BeyondTheBasicPlane", L"\U0001F600", "\xF0\x9F\x98\x80"},
                                         FieldCase{"LineFeedCarriageReturnTab", L"a\nb\rc\td", "a%0Ab%0Dc%09d"},
                                         FieldCase{"EveryOtherControlCharacter", std::wstring(L"\x01\x1F\x7F", 3),
                                                   "%01%1F%7F"},
                                         FieldCase{"NullCharacter", std::wstring(L"a\0b", 3), "a%00b"},
                                         FieldCase{"TheEscapeItself", L"50%25 %0A.txt", "50%2525 %250A.txt"},
                                         FieldCase{"HalfASurrogatePair",
                                                   std::wstring(L"a\xD800"
                                                                L"b\xDC01",
                                                                4),
                                                   "a%uD800b%uDC01"},
                                         FieldCase{"Empty", L"", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FieldDecoding, RefusesWhatTheEncodingNeverWrites) {
    for (const char* bad : {"%", "%4", "%G0", "%uD80", "\xC3", "\xC0\x80", "\xED\xA0\x80", "a\tb", "\x01"})
        EXPECT_FALSE(DecodeField(bad)) << bad;
}

TEST(Crc32, IsTheStandardOne) {
    EXPECT_EQ(Crc32("123456789"), 0xCBF43926u);
    EXPECT_EQ(Crc32(""), 0u);
}

TEST(ProvenLine, ReadsBackTheFieldsOfAWholeLine) {
    const std::string sealed = LineBuilder().Word("move").Text(L"C:\\a\nb").Text(L"C:\\c").Sealed();
    ASSERT_TRUE(sealed.ends_with("\r\n"));
    const std::string_view line(sealed.data(), sealed.size() - 2);
    EXPECT_EQ(ProvenLine(line), (JournalLine{L"move", L"C:\\a\nb", L"C:\\c"}));
    EXPECT_EQ(ProvenKind(line), "move");
}

// Every cut and every changed byte leaves a line that proves nothing.
TEST(ProvenLine, NoCutAndNoChangedByteIsProven) {
    const std::string sealed = LineBuilder().Word("create folder").Text(L"C:\\x\\\u56fe").Word("0x10").Sealed();
    const std::string line = sealed.substr(0, sealed.size() - 2);
    for (size_t length = 0; length < line.size(); ++length) {
        EXPECT_FALSE(ProvenLine(line.substr(0, length))) << length;
        EXPECT_FALSE(ProvenKind(line.substr(0, length))) << length;
    }
    for (size_t at = 0; at < line.size(); ++at) {
        std::string changed = line;
        changed[at] ^= 0x01;
        EXPECT_FALSE(ProvenLine(changed)) << at;
    }
}

}  // namespace
