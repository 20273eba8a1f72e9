// No name can end a field or a line of a journal, and a line that is not
// whole proves nothing.
#include "operations/journal_format.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

// A wide field paired with the exact bytes EncodeField must write for it.
struct FieldCase {
    const char* name;
    std::wstring field;
    std::string encoded;
};
void PrintTo(const FieldCase& c, std::ostream* out) { *out << c.name; }

class FieldEncodingTest : public testing::TestWithParam<FieldCase> {};

// Each field is checked three ways: the bytes are exact, no tab, CR or LF is left in them, and
// DecodeField gives back the same wide string. Together these keep field and line separators out
// of any field.
TEST_P(FieldEncodingTest, IsWrittenSoAndReadBackExactly) {
    const FieldCase& c = GetParam();
    const std::string encoded = EncodeField(c.field);
    EXPECT_EQ(encoded, c.encoded);
    EXPECT_EQ(encoded.find_first_of("\t\r\n"), std::string::npos);
    EXPECT_EQ(DecodeField(encoded), c.field);
}

// As the cases show, text is written as UTF-8 and control characters become % and two hex digits,
// so a line feed becomes %0A. The % itself becomes %25, so "50%25" is written "50%2525" and reads
// back as "50%25", not "50%". A lone surrogate, which UTF-8 cannot hold, becomes %u and four hex
// digits.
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

// Each input is something EncodeField never writes: a % with too few or non-hex digits, bytes that
// are not well-formed UTF-8, or a raw tab or control byte. DecodeField gives nothing for every
// one.
TEST(FieldDecoding, RefusesWhatTheEncodingNeverWrites) {
    for (const char* bad : {"%", "%4", "%G0", "%uD80", "\xC3", "\xC0\x80", "\xED\xA0\x80", "a\tb", "\x01"})
        EXPECT_FALSE(DecodeField(bad)) << bad;
}

// The value for "123456789" fixes the polynomial and the initial and final values. An empty input
// gives 0.
TEST(Crc32, IsTheStandardOne) {
    EXPECT_EQ(Crc32("123456789"), 0xCBF43926u);
    EXPECT_EQ(Crc32(""), 0u);
}

// Word appends a field as given and Text appends it encoded. Sealed adds a check value after a tab
// and ends the line with CRLF. ProvenLine takes the line without its CRLF and returns the decoded
// fields, and ProvenKind returns only the first one.
TEST(ProvenLine, ReadsBackTheFieldsOfAWholeLine) {
    const std::string sealed = LineBuilder().Word("move").Text(L"C:\\a\nb").Text(L"C:\\c").Sealed();
    ASSERT_TRUE(sealed.ends_with("\r\n"));
    const std::string_view line(sealed.data(), sealed.size() - 2);
    EXPECT_EQ(ProvenLine(line), (JournalLine{L"move", L"C:\\a\nb", L"C:\\c"}));
    EXPECT_EQ(ProvenKind(line), "move");
}

// Every cut and every changed byte leaves a line that proves nothing.
TEST(ProvenLine, NoCutAndNoChangedByteIsProven) {
    // Every prefix shorter than the whole line fails, the empty one included. Flipping the low bit
    // of any one byte also fails, whether that byte lies in a field, a separator or the check
    // value.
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

// A name holding a line feed, a tab, the escape, half a surrogate pair and a
// character beyond the basic plane, and how it is written.
const std::wstring kHostile = std::wstring(L"C:\\d\\a\nb\tc%d\xD800") + L"\U0001F600.txt";
// The exact bytes kHostile is written as: the line feed, tab and % are escaped, the lone surrogate
// uses %u, and the emoji stays as four UTF-8 bytes.
constexpr char kHostileEncoded[] = "C:\\d\\a%0Ab%09c%25d%uD800\xF0\x9F\x98\x80.txt";
const std::wstring kOther = L"C:\\e\\\u56fe%0A";
// The % in kOther is escaped as %25, so "%0A" in the name is not read back as a line feed.
constexpr char kOtherEncoded[] = "C:\\e\\\xE5\x9B\xBE%250A";

using Kind = JournalEntry::Kind;

struct EntryCase {
    const char* name;
    JournalEntry entry;
    std::string written;  // the line before its check value
};
void PrintTo(const EntryCase& c, std::ostream* out) { *out << c.name; }

class JournalEntryTest : public testing::TestWithParam<EntryCase> {};

// Stored journals are read by what they say: the bytes of each kind stay as they are.
TEST_P(JournalEntryTest, IsWrittenSoAndReadBackExactly) {
    // SealedLine writes an entry. Everything before the last tab is the entry's text and the rest
    // is its check value. The test fixes those bytes and checks that EntryOf, given the proven
    // fields, returns the same entry.
    const EntryCase& c = GetParam();
    const std::string sealed = SealedLine(c.entry);
    ASSERT_TRUE(sealed.ends_with("\r\n"));
    const std::string line = sealed.substr(0, sealed.size() - 2);
    EXPECT_EQ(line.substr(0, line.rfind('\t')), c.written);
    const auto proven = ProvenLine(line);
    ASSERT_TRUE(proven);
    EXPECT_EQ(EntryOf(*proven), c.entry);
}

// Tracing the cases: a move with an identity adds "id ", 8 hex digits, a dash and 16 hex digits,
// so {0x1234ABCD, 0x0001000000000ABC} gives "id 1234ABCD-0001000000000ABC". Attributes are written
// as 0x and unpadded uppercase hex: 0 as 0x0 and INVALID_FILE_ATTRIBUTES as 0xFFFFFFFF. An entry
// made without attributes or an identity writes no field for them.
INSTANTIATE_TEST_SUITE_P(
    Kinds, JournalEntryTest,
    testing::Values(
        EntryCase{"MoveWithIdentity", JournalEntry::Move(kHostile, kOther, {0x1234ABCD, 0x0001000000000ABCull}),
                  std::string("move\t") + kHostileEncoded + "\t" + kOtherEncoded + "\tid 1234ABCD-0001000000000ABC"},
        EntryCase{"MoveWithoutIdentity", JournalEntry::Move(kHostile, kOther),
                  std::string("move\t") + kHostileEncoded + "\t" + kOtherEncoded},
        EntryCase{"CreateFolderWithAttributes", JournalEntry::Change(Kind::CreateFolder, kHostile, 0x12),
                  std::string("create folder\t") + kHostileEncoded + "\t0x12"},
        EntryCase{"CreateFolderPlain", JournalEntry::Change(Kind::CreateFolder, kHostile),
                  std::string("create folder\t") + kHostileEncoded},
        EntryCase{"CreateEmptyFile", JournalEntry::Change(Kind::CreateFile, kHostile, 0),
                  std::string("create empty file\t") + kHostileEncoded + "\t0x0"},
        EntryCase{"DeleteEmptyFile", JournalEntry::Change(Kind::DeleteFile, kHostile, 0x21),
                  std::string("delete empty file\t") + kHostileEncoded + "\t0x21"},
        EntryCase{"RemoveFolderOfUnknownAttributes",
                  JournalEntry::Change(Kind::RemoveFolder, kHostile, INVALID_FILE_ATTRIBUTES),
                  std::string("remove folder\t") + kHostileEncoded + "\t0xFFFFFFFF"},
        EntryCase{"PassedOver", JournalEntry::PassedOver(kHostile, "a name Windows cannot hold"),
                  std::string("passed over\t") + kHostileEncoded + "\ta name Windows cannot hold"},
        EntryCase{"NotDone", JournalEntry::NotDone("the new name is taken"), "not done\tthe new name is taken"}),
    [](const auto& info) { return std::string(info.param.name); });

// A line whose check value holds but whose fields match no entry EntryOf accepts.
struct MalformedCase {
    const char* name;
    std::string line;
};
void PrintTo(const MalformedCase& c, std::ostream* out) { *out << c.name; }

class MalformedEntryTest : public testing::TestWithParam<MalformedCase> {};

// Whole lines of another kind, and entries no version writes: read as no
// entry rather than guessed at.
TEST_P(MalformedEntryTest, ReadsAsNothing) {
    // These lines come from LineBuilder, so ProvenLine accepts them and EntryOf alone must refuse
    // them.
    const std::string sealed = GetParam().line;
    const auto proven = ProvenLine(std::string_view(sealed).substr(0, sealed.size() - 2));
    ASSERT_TRUE(proven);
    EXPECT_FALSE(EntryOf(*proven));
}

// The cases show that a move needs exactly two paths and may add only an identity of 8 and 16 hex
// digits. Attributes need the 0x prefix and at most 8 hex digits. A change needs a path that is
// not empty, and not done needs a reason. Kinds such as "rename" or "total" read as no entry.
INSTANTIATE_TEST_SUITE_P(
    Lines, MalformedEntryTest,
    testing::Values(
        MalformedCase{"MoveMissingItsTarget", LineBuilder().Word("move").Text(L"C:\\a").Sealed()},
        MalformedCase{"MoveWithAFieldTooMany", LineBuilder()
                                                   .Word("move")
                                                   .Text(L"C:\\a")
                                                   .Text(L"C:\\b")
                                                   .Word("id 00000001-0000000000000001")
                                                   .Word("x")
                                                   .Sealed()},
        MalformedCase{"IdentityCutShort",
                      LineBuilder().Word("move").Text(L"C:\\a").Text(L"C:\\b").Word("id 00000001-01").Sealed()},
        MalformedCase{
            "IdentityNotHex",
            LineBuilder().Word("move").Text(L"C:\\a").Text(L"C:\\b").Word("id 0000000G-0000000000000001").Sealed()},
        MalformedCase{"AttributesNotHex", LineBuilder().Word("remove folder").Text(L"C:\\a").Word("0xZZ").Sealed()},
        MalformedCase{"AttributesWithoutTheirPrefix",
                      LineBuilder().Word("delete empty file").Text(L"C:\\a").Word("20").Sealed()},
        MalformedCase{"AttributesTooLong",
                      LineBuilder().Word("create folder").Text(L"C:\\a").Word("0x100000000").Sealed()},
        MalformedCase{"ChangeWithoutAPath", LineBuilder().Word("create folder").Sealed()},
        MalformedCase{"ChangeOfAnEmptyPath", LineBuilder().Word("remove folder").Text(L"").Word("0x10").Sealed()},
        MalformedCase{"NotDoneWithoutAReason", LineBuilder().Word("not done").Sealed()},
        MalformedCase{"UnknownKind", LineBuilder().Word("rename").Text(L"C:\\a").Text(L"C:\\b").Sealed()},
        MalformedCase{"Totals", LineBuilder().Word("total").Word("moved 1").Sealed()}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
