#include "toolkit/planned_disk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/named_disk.h"

namespace {

constexpr DWORD kFile = FILE_ATTRIBUTE_ARCHIVE;

// The names a listing of `directory` visits, and how it ended.
std::vector<std::wstring> Names(Disk& disk, const std::wstring& directory, ListingEnd* end = nullptr) {
    std::vector<std::wstring> names;
    const ListingEnd ended = disk.List(directory, L"*.*", [&](const DirectoryEntry& entry) {
        names.emplace_back(entry.name);
        return true;
    });
    if (end) *end = ended;
    return names;
}

// What the plan creates is listed among what is there, in the one name
// order, not after it: a later walk meets the names as the run will.
TEST(PlannedDisk, ListsWhatThePlanBringsInNameOrderAmongWhatIsThere) {
    // The disk below lists its names in the order they were written.
    NamedDisk below({{L"D", {{L"d.jpg", kFile, 2}, {L"c"}, {L"a.txt", kFile, 1}}}, {L"D\\c", {}}});
    PlannedDisk plan(below);
    for (const wchar_t* folder : {L"D\\_x", L"D\\Zeta", L"D\\bin"})
        ASSERT_EQ(plan.CreateFolder(folder, 0), Outcome::Done);
    ASSERT_EQ(plan.MoveFile(L"D\\d.jpg", L"D\\c\\d.jpg"), Outcome::Done);
    ASSERT_EQ(plan.MoveFile(L"D\\a.txt", L"D\\B.txt"), Outcome::Done);

    ListingEnd end{};
    EXPECT_EQ(Names(plan, L"D\\", &end), (std::vector<std::wstring>{L"B.txt", L"bin", L"c", L"Zeta", L"_x"}));
    EXPECT_EQ(end, ListingEnd::Complete);
    EXPECT_EQ(Names(plan, L"D\\c\\"), std::vector<std::wstring>{L"d.jpg"});
    EXPECT_EQ(Names(plan, L"D\\bin\\", &end), std::vector<std::wstring>{});
    EXPECT_EQ(end, ListingEnd::Complete);

    // A visit that says stop ends the listing there, among the planned names too.
    std::vector<std::wstring> visited;
    EXPECT_EQ(plan.List(L"D\\", L"*.*",
                        [&](const DirectoryEntry& entry) {
                            visited.emplace_back(entry.name);
                            return visited.size() < 2;
                        }),
              ListingEnd::Stopped);
    EXPECT_EQ(visited, (std::vector<std::wstring>{L"B.txt", L"bin"}));
    EXPECT_EQ(Names(below, L"D\\"), (std::vector<std::wstring>{L"d.jpg", L"c", L"a.txt"}));
}

// Under Wine two Linux names that differ only in letter case are two files:
// moving one leaves the other where it is. A name the plan did not see
// listed is matched as the file system matches it, letter case ignored.
TEST(PlannedDisk, KeepsNamesThatDifferOnlyInCaseApartAndMatchesOthersIgnoringCase) {
    NamedDisk below({{L"D", {{L"A.txt", kFile, 1}, {L"a.txt", kFile, 2}}}});
    PlannedDisk plan(below);
    ASSERT_EQ(plan.MoveFile(L"D\\A.txt", L"D\\d1.txt"), Outcome::Done);
    EXPECT_EQ(plan.Attributes(L"D\\a.txt"), kFile);
    EXPECT_EQ(plan.MoveFile(L"D\\a.txt", L"D\\d2.txt"), Outcome::Done);
    EXPECT_EQ(plan.MoveFile(L"D\\a.txt", L"D\\d3.txt"), Outcome::Gone);
    EXPECT_EQ(Names(plan, L"D\\"), (std::vector<std::wstring>{L"d1.txt", L"d2.txt"}));
    std::vector<int64_t> sizes;
    plan.List(L"D\\", L"*.*", [&](const DirectoryEntry& entry) {
        sizes.push_back(entry.size);
        return true;
    });
    EXPECT_EQ(sizes, (std::vector<int64_t>{1, 2}));

    ASSERT_EQ(plan.CreateFolder(L"D\\txt", 0), Outcome::Done);
    EXPECT_EQ(plan.Attributes(L"D\\TXT"), static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
    EXPECT_EQ(plan.CreateFolder(L"D\\TXT", 0), Outcome::NameTaken);
    EXPECT_EQ(plan.MoveFile(L"D\\D1.TXT", L"D\\TXT\\d1.txt"), Outcome::Done);
    EXPECT_EQ(Names(plan, L"D\\txt\\"), std::vector<std::wstring>{L"d1.txt"});
    EXPECT_EQ(plan.MoveFile(L"D\\d2.txt", L"D\\txt\\D1.TXT"), Outcome::NameTaken);
}

// The plan refuses what the file system's own changes refuse, by the same rules.
TEST(PlannedDisk, RefusesWhatTheRunWouldMeet) {
    constexpr DWORD kReadOnlyFolder = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY;
    NamedDisk below({{L"D",
                      {{L"data", kFile, 5},
                       {L"link", kFile | FILE_ATTRIBUTE_REPARSE_POINT},
                       {L"locked", kReadOnlyFolder},
                       {L"sub"},
                       {L"zero", kFile, 0}}},
                     {L"D\\locked", {}},
                     {L"D\\sub", {}}});
    PlannedDisk plan(below);
    DWORD attributes = 0;
    EXPECT_EQ(plan.RemoveFolder(L"D\\locked", attributes), Outcome::ReadOnly);
    EXPECT_EQ(plan.Attributes(L"D\\locked"), kReadOnlyFolder);
    EXPECT_EQ(plan.MoveFile(L"D\\link", L"D\\sub\\link"), Outcome::Link);
    EXPECT_EQ(plan.MoveFile(L"D\\zero", L"D\\data"), Outcome::NameTaken);
    EXPECT_EQ(plan.MoveFile(L"D\\zero", L"D\\missing\\zero"), Outcome::Gone);
    EXPECT_EQ(plan.MoveFile(L"D\\zero", L"D\\sub\\zero."), Outcome::LookAlike);
    EXPECT_EQ(plan.DeleteEmptyFile(L"D\\data", attributes), Outcome::HoldsData);
    ASSERT_EQ(plan.MoveFile(L"D\\zero", L"D\\sub\\zero"), Outcome::Done);
    EXPECT_EQ(plan.RemoveFolder(L"D\\sub", attributes), Outcome::NotEmpty);
    EXPECT_EQ(plan.DeleteEmptyFile(L"D\\sub\\zero", attributes), Outcome::Done);
    EXPECT_EQ(attributes, kFile);
    EXPECT_EQ(plan.RemoveFolder(L"D\\sub", attributes), Outcome::Done);
    EXPECT_EQ(plan.Attributes(L"D\\sub\\zero"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(plan.RemoveFolder(L"D\\sub", attributes), Outcome::Gone);
    EXPECT_EQ(Names(plan, L"D\\"), (std::vector<std::wstring>{L"data", L"link", L"locked"}));
}

}  // namespace
