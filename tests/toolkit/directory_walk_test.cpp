/*
 * Checks the directory walking layer. ListDirectory hands each entry of one search to a visit
 * callback and reports how the listing ended: Complete, Unreadable, or Stopped when a visit
 * returns false. Entries are delivered in NTFS order, and SortedListing applies the same order to
 * entries gathered by other means. The file also pins down CompareNames, DirectoryEntry::Joinable,
 * WithBackslash and LongPath with case tables. Fixtures are built in TempDir folders.
 */
#include "toolkit/directory_walk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "tests/support/file_system_tools.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text_paths.h"
#include "toolkit/handle.h"
#include "toolkit/paths.h"

namespace {

// Every entry a listing visits, by name, with the attributes and size it reported.
struct Seen {
    // As the listing reported them for this entry.
    DWORD attributes;
    int64_t size;
};
// Keying by name makes the result independent of visit order. Every visit returns true, so the
// listing runs to its end, which is stored in `end`.
std::map<std::wstring, Seen> Drain(const std::wstring& directory, std::wstring_view pattern, ListingEnd& end) {
    std::map<std::wstring, Seen> entries;
    end = ListDirectory(directory, pattern, [&](const DirectoryEntry& entry) {
        entries.emplace(std::wstring(entry.name), Seen{entry.attributes, entry.size});
        return true;
    });
    return entries;
}

class DirectoryWalkTest : public testing::Test {
protected:
    // Two files of 1 and 2 bytes and two folders, one of them hidden and system, so the listing
    // can be seen not to filter by attribute.
    void SetUp() override {
        temp_.MakeFile("a.txt", "1");
        temp_.MakeFile("图片.jpg", "22");
        temp_.MakeDirectory("sub.d");
        temp_.MakeDirectory("hidden");
        SetFileAttributesA((temp_ / "hidden").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
        // The trailing backslash lets tests append a child name directly, as in directory_ +
        // L"missing\\".
        directory_ = WithBackslash(ToWideString(temp_.Path()));
    }
    TempDir temp_;
    std::wstring directory_;
};

TEST_F(DirectoryWalkTest, OneSearchYieldsFilesAndFoldersButNeverTheDots) {
    ListingEnd end{};
    const auto entries = Drain(directory_, L"*.*", end);
    EXPECT_EQ(end, ListingEnd::Complete);
    // Exactly four entries means "." and ".." were never visited.
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries.at(L"a.txt").size, 1);
    // The name made from a code page 936 text is looked up by its wide form.
    EXPECT_EQ(entries.at(L"\u56fe\u7247.jpg").size, 2);
    EXPECT_FALSE(entries.at(L"a.txt").attributes & FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_TRUE(entries.at(L"sub.d").attributes & FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_TRUE(entries.at(L"hidden").attributes & FILE_ATTRIBUTE_HIDDEN);
}

TEST_F(DirectoryWalkTest, APatternThatMatchesNothingIsCompleteButAMissingFolderIsUnreadable) {
    ListingEnd end{};
    // A pattern that matches nothing still ends Complete, not Unreadable.
    EXPECT_TRUE(Drain(directory_, L"*.png", end).empty());
    EXPECT_EQ(end, ListingEnd::Complete);
    EXPECT_TRUE(Drain(directory_ + L"missing\\", L"*.*", end).empty());
    EXPECT_EQ(end, ListingEnd::Unreadable);
}

TEST_F(DirectoryWalkTest, AVisitThatSaysStopEndsTheListing) {
    int visits = 0;
    // The first visit returns true (1 < 2) and the second false, so the listing stops after
    // exactly two visits.
    EXPECT_EQ(ListDirectory(directory_, L"*.*", [&](const DirectoryEntry&) { return ++visits < 2; }),
              ListingEnd::Stopped);
    EXPECT_EQ(visits, 2);
}

// Names written in an order no file system sorts by: the listing gives
// NTFS's order all the same, with letters compared upper-cased ("_" after
// "Z", which a plain comparison would put before "a"), and a visit that
// stops still ends the listing there.
TEST(DirectoryOrder, AFolderIsListedInNtfsOrderWhateverOrderItsNamesWereWritten) {
    const TempDir temp;
    const std::wstring directory = WithBackslash(ToWideString(temp.Path()));
    const std::vector<std::wstring> written{L"zeta", L"Beta",        L"_under", L"alpha",  L"10",
                                            L"9",    L"\u00c9clair", L"~tilde", L"Alpha2", L"\u56fe\u7247"};
    for (const std::wstring& name : written)
        ASSERT_TRUE(FileHandle(CreateFileW((directory + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                           FILE_ATTRIBUTE_NORMAL, nullptr)));
    std::vector<std::wstring> listed;
    EXPECT_EQ(ListDirectory(directory, L"*.*",
                            [&](const DirectoryEntry& entry) {
                                listed.emplace_back(entry.name);
                                return true;
                            }),
              ListingEnd::Complete);
    // Letters are compared upper-cased, then by code unit: "10" precedes "9" because '1' < '9',
    // and "alpha" precedes "Alpha2" as its upper-cased prefix. "_" (0x5F) comes after 'Z' (0x5A),
    // then "~" (0x7E), then 0xC9 and 0x56FE.
    EXPECT_EQ(listed, (std::vector<std::wstring>{L"10", L"9", L"alpha", L"Alpha2", L"Beta", L"zeta", L"_under",
                                                 L"~tilde", L"\u00c9clair", L"\u56fe\u7247"}));
    listed.clear();
    EXPECT_EQ(ListDirectory(directory, L"*.*",
                            [&](const DirectoryEntry& entry) {
                                listed.emplace_back(entry.name);
                                // Returns false once the third name is in, so the stop ends the
                                // listing after "alpha".
                                return listed.size() < 3;
                            }),
              ListingEnd::Stopped);
    EXPECT_EQ(listed, (std::vector<std::wstring>{L"10", L"9", L"alpha"}));
}

// Whatever order entries come in, they are handed over in NTFS's order, with
// what each carried; a visit that says stop ends there, else the gathering's end stands.
TEST(SortedListing, HandsEntriesOverInNtfsOrderWhateverOrderTheyCameIn) {
    SortedListing listing;
    const std::vector<std::wstring> written{L"zeta", L"_x", L"a.txt", L"A.txt", L"B", L"a10", L"a9", L"\u00e9"};
    for (size_t k = 0; k < written.size(); ++k) listing.Add(written[k], static_cast<DWORD>(k), int64_t(k) * 10);
    std::vector<std::pair<std::wstring, int64_t>> visited;
    EXPECT_EQ(listing.Visit(
                  [&](const DirectoryEntry& entry) {
                      EXPECT_EQ(entry.size, int64_t(entry.attributes) * 10);
                      visited.emplace_back(entry.name, entry.attributes);
                      return true;
                  },
                  ListingEnd::Unreadable),
              ListingEnd::Unreadable);
    // "A.txt" and "a.txt" tie once upper-cased, and then 'A' (0x41) precedes 'a' (0x61). "a10"
    // precedes "a9" by its '1'.
    EXPECT_EQ(visited, (std::vector<std::pair<std::wstring, int64_t>>{{L"A.txt", 3},
                                                                      {L"a.txt", 2},
                                                                      {L"a10", 5},
                                                                      {L"a9", 6},
                                                                      {L"B", 4},
                                                                      {L"zeta", 0},
                                                                      {L"_x", 1},
                                                                      {L"\u00e9", 7}}));
    int visits = 0;
    // The same listing is visited a second time; a stop then overrides the Complete passed in.
    EXPECT_EQ(listing.Visit([&](const DirectoryEntry&) { return ++visits < 2; }, ListingEnd::Complete),
              ListingEnd::Stopped);
    EXPECT_EQ(visits, 2);
}

struct OrderCase {
    const wchar_t* first;
    const wchar_t* second;
    int order;  // the sign of CompareNames(first, second)
};
// Failure messages show the case by its expected sign only.
void PrintTo(const OrderCase& c, std::ostream* out) { *out << c.order; }

class NameOrderTest : public testing::TestWithParam<OrderCase> {};

TEST_P(NameOrderTest, ComparesUpperCasedThenByCodeUnits) {
    const OrderCase& c = GetParam();
    const auto sign = [](int value) { return (value > 0) - (value < 0); };
    EXPECT_EQ(sign(CompareNames(c.first, c.second)), c.order);
    EXPECT_EQ(sign(CompareNames(c.second, c.first)), -c.order);
}

// For example, "b.txt" and "B.TXT" upper-case alike, and 'b' (0x62) then beats 'B' (0x42), giving
// 1. "ab" precedes "ABC" as its upper-cased prefix, and "" precedes any name.
INSTANTIATE_TEST_SUITE_P(Names, NameOrderTest,
                         testing::Values(OrderCase{L"a", L"B", -1}, OrderCase{L"b.txt", L"B.TXT", 1},
                                         OrderCase{L"A.txt", L"a.txt", -1}, OrderCase{L"same", L"same", 0},
                                         OrderCase{L"Z", L"_", -1}, OrderCase{L"_", L"a", 1},
                                         OrderCase{L"ab", L"ABC", -1}, OrderCase{L"", L"a", -1},
                                         OrderCase{L"d10", L"d9", -1},
                                         // Beyond ASCII the platform's upper case decides: "\u00ff" is "\u0178" there.
                                         OrderCase{L"\u00ff", L"\u0101", 1}, OrderCase{L"\u00e9", L"\u00c9", 1},
                                         OrderCase{L"\u00e9x", L"\u00c9Y", -1}, OrderCase{L"x\u00e9", L"xf", 1},
                                         OrderCase{L"\u56fe", L"z", 1}));

struct NameCase {
    const wchar_t* name;
    // Whether Joinable should accept the name.
    bool addressable;
};
void PrintTo(const NameCase& c, std::ostream* out) { *out << (c.addressable ? "addressable" : "not addressable"); }

class JoinableNameTest : public testing::TestWithParam<NameCase> {};

// A name that ends in a dot or a space, or that holds what no Windows name
// may (a Linux name under Wine), would reach the path calls as another
// name. Every other name is joined as it stands, whatever code page 936 lacks.
TEST_P(JoinableNameTest, OnlyNamesThePathCallsReadAsThemselves) {
    // Attributes and size are zero, so only the name decides.
    EXPECT_EQ((DirectoryEntry{GetParam().name, 0, 0}.Joinable()), GetParam().addressable);
}

INSTANTIATE_TEST_SUITE_P(Names, JoinableNameTest,
                         testing::Values(NameCase{L"photo.jpg", true}, NameCase{L"\u56fe\u7247", true},
                                         NameCase{L"\u20ac.txt", true}, NameCase{L"photo.", false},
                                         NameCase{L"photo ", false}, NameCase{L"photo\u00B2.jpg", true},
                                         NameCase{L"\u263a.jpg", true}, NameCase{L"\ud55c\uae00 \U0001F600.txt", true},
                                         NameCase{L"..\\x.txt", false}, NameCase{L"a/b", false},
                                         NameCase{L"a\nb", false}, NameCase{L"a\tb", false}, NameCase{L"a\x1b", false},
                                         NameCase{L"a:b", false}, NameCase{L"a*b", false}, NameCase{L"a?b", false},
                                         NameCase{L"a\"b", false}, NameCase{L"a<b", false}, NameCase{L"a>b", false},
                                         NameCase{L"a|b", false}));

TEST(WithBackslash, AddsExactlyOne) {
    EXPECT_EQ(WithBackslash(std::wstring(L"C:\\a\\")), L"C:\\a\\");
    EXPECT_EQ(WithBackslash(std::wstring(L"C:\\a")), L"C:\\a\\");
    // A path already ending in a backslash, a drive root included, is returned unchanged.
    EXPECT_EQ(WithBackslash(std::wstring(L"C:\\")), L"C:\\");
}

// Beyond MAX_PATH the wide calls need the "\\?\" form; shorter paths and
// paths already in that form are used as they are.
TEST(LongPath, TakesTheExtendedFormOnlyBeyondMaxPath) {
    // 300 characters put every joined path past MAX_PATH.
    const std::wstring deep(300, L'x');
    const struct {
        std::wstring path, expected;
    } cases[] = {
        {L"C:\\short\\a.txt", L"C:\\short\\a.txt"},
        {L"C:\\" + deep, L"\\\\?\\C:\\" + deep},
        {L"\\\\server\\share\\" + deep, L"\\\\?\\UNC\\server\\share\\" + deep},
        {L"\\\\?\\C:\\" + deep, L"\\\\?\\C:\\" + deep},
        {L"relative\\" + deep, L"relative\\" + deep},
    };
    // Failure messages label the case by its first 20 characters.
    for (const auto& c : cases) EXPECT_EQ(std::wstring(LongPath(c.path).c_str()), c.expected) << c.path.substr(0, 20);
}

}  // namespace
