// Names code page 936 can't hold (Korean, an emoji beyond the BMP, "ñ", "ß")
// are worked like any other, as rows and beneath them, and undone.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "operations/undo.h"
#include "stores/config_store.h"
#include "tests/support/batch_run_fixture.h"
#include "tests/support/journal_tools.h"
#include "tests/support/temp_dir.h"
#include "windows/main_window.h"

namespace {

const std::wstring kSong = L"\uB178\uB798";               // 노래
const std::wstring kLove = L"\uC0AC\uB791 \U0001F600";    // 사랑 😀
const std::wstring kCamera = L"\U0001F4F7 \uC0AC\uC9C4";  // 📷 사진
const std::wstring kSpain = L"Espa\u00F1a";               // España
const std::wstring kStreet = L"Stra\u00DFe";              // Straße
const std::wstring kEmpty = L"\uBE48 \u00F8";             // 빈 ø

// Relative wide path -> content, for every file under the root.
using WideState = std::map<std::wstring, std::string>;

class AnyNameRunTest : public BatchRunTest {
protected:
    WideState State() const {
        WideState state;
        for (const std::wstring& relative : ListWideTree(root_.WidePath()))
            state[relative] = ReadFileBytes(root_ / relative);
        return state;
    }
    void AddWideRow(const std::wstring& relative) const { AddDirectoryRow(root_ / relative); }
    // The journal's move lines as (from, to), relative to the root.
    std::vector<std::pair<std::wstring, std::wstring>> Moves(const std::wstring& journal) const {
        std::vector<std::pair<std::wstring, std::wstring>> moves;
        const size_t prefix = root_.WidePath().size() + 1;
        for (const JournalLine& line : LinesOf(journal, "move"))
            if (line.size() >= 3) moves.emplace_back(line[1].substr(prefix), line[2].substr(prefix));
        return moves;
    }
};

struct RenameCase {
    const char* name;
    bool withFileName;
    WideState after;
};
void PrintTo(const RenameCase& c, std::ostream* out) { *out << c.name; }

class AnyNameRenameTest : public AnyNameRunTest, public testing::WithParamInterface<RenameCase> {};

// The new name is built from the folder's own name as it stands on disk, and
// "带文件名" keeps the old name as it stands. Within a folder the walk goes in
// NTFS's order: "Straße" (S) before "사랑" (U+C0AC).
TEST_P(AnyNameRenameTest, NamesOutsideTheCodePageAreRenamedAndUndone) {
    root_.MakeFile(kSong + L"\\" + kLove + L".mp3", "love");
    root_.MakeFile(kSong + L"\\" + kStreet + L".jpg", "street");
    root_.MakeFile(kSong + L"\\" + kSpain + L"\\ni\u00F1o.txt", "boy");
    root_.MakeFile(kCamera + L"\\a.jpg", "camera");
    AddWideRow(kSong);
    AddWideRow(kCamera);
    if (GetParam().withFileName) RunCommand(IDM_WITH_FILE_NAME);
    const WideState before = State();

    RunCommand(IDM_RENAME);

    EXPECT_EQ(State(), GetParam().after);
    EXPECT_EQ(CellText(0, 2), "3");
    EXPECT_EQ(CellText(1, 2), "1");
    // The journal reads back every path exactly, each before its change.
    std::vector<std::pair<std::wstring, std::wstring>> expectedMoves;
    for (const auto& [from, content] : before) {
        for (const auto& [to, moved] : GetParam().after)
            if (moved == content) expectedMoves.emplace_back(from, to);
    }
    auto moves = Moves(NewestJournal());
    std::sort(moves.begin(), moves.end());
    std::sort(expectedMoves.begin(), expectedMoves.end());
    EXPECT_EQ(moves, expectedMoves);

    RunCommand(IDM_UNDO);
    EXPECT_EQ(State(), before);
}

INSTANTIATE_TEST_SUITE_P(Names, AnyNameRenameTest,
                         testing::Values(RenameCase{"ExtensionOnly",
                                                    false,
                                                    {{kSong + L"\\" + kSong + L"1.jpg", "street"},
                                                     {kSong + L"\\" + kSong + L"2.mp3", "love"},
                                                     {kSong + L"\\" + kSpain + L"\\" + kSpain + L"3.txt", "boy"},
                                                     {kCamera + L"\\" + kCamera + L"1.jpg", "camera"}}},
                                         RenameCase{
                                             "WithFileName",
                                             true,
                                             {{kSong + L"\\" + kSong + L"1" + kStreet + L".jpg", "street"},
                                              {kSong + L"\\" + kSong + L"2" + kLove + L".mp3", "love"},
                                              {kSong + L"\\" + kSpain + L"\\" + kSpain + L"3ni\u00F1o.txt", "boy"},
                                              {kCamera + L"\\" + kCamera + L"1a.jpg", "camera"}}}),
                         [](const auto& info) { return std::string(info.param.name); });

// An extension the configuration's keys can't hold has no category: its
// files go to the folder named after it. The Korean folder the moves empty
// goes in the last pass, and undo brings everything back.
TEST_F(AnyNameRunTest, NamesOutsideTheCodePageAreClassifiedAndUndone) {
    WriteSetting(".jpg", "图片");
    root_.MakeFile(kSong + L"\\" + kLove + L"." + kSong, "song");
    root_.MakeFile(kSong + L"\\" + kSpain + L"\\" + kStreet + L".jpg", "street");
    AddWideRow(kSong);
    const WideState before = State();

    RunCommand(IDM_CLASSIFY);

    EXPECT_EQ(State(), (WideState{{kSong + L"\\" + kSong + L"\\" + kLove + L"." + kSong, "song"},
                                  {kSong + L"\\图片\\" + kStreet + L".jpg", "street"}}));
    EXPECT_FALSE(DirectoryExists(root_ / (kSong + L"\\" + kSpain)));
    EXPECT_EQ(Moves(NewestJournal()).size(), 2u);

    RunCommand(IDM_UNDO);
    EXPECT_EQ(State(), before);
    EXPECT_TRUE(DirectoryExists(root_ / (kSong + L"\\" + kSpain)));
}

// Empty folders with such names go, as rows and beneath them; undo makes them again.
TEST_F(AnyNameRunTest, NamesOutsideTheCodePageAreRemovedWhenEmptyAndUndone) {
    root_.MakeFile(kSong + L"\\" + kLove + L".mp3", "data");
    root_.MakeFile(kSong + L"\\" + kEmpty + L"\\" + kStreet + L".txt");
    root_.MakeFile(kCamera + L"\\" + kSpain + L"\\zero");
    AddWideRow(kSong);
    AddWideRow(kCamera);
    const WideState before = State();

    RunCommand(IDM_REMOVE_EMPTY);

    EXPECT_EQ(State(), (WideState{{kSong + L"\\" + kLove + L".mp3", "data"}}));
    EXPECT_FALSE(DirectoryExists(root_ / (kSong + L"\\" + kEmpty)));
    EXPECT_FALSE(DirectoryExists(root_ / kCamera));
    EXPECT_EQ(CellText(1, 2), "ok");
    const std::vector<JournalLine> removed = LinesOf(NewestJournal(), "remove folder");
    std::vector<std::wstring> folders;
    for (const JournalLine& line : removed) folders.push_back(line[1]);
    EXPECT_NE(std::find(folders.begin(), folders.end(), root_ / (kSong + L"\\" + kEmpty)), folders.end());
    EXPECT_NE(std::find(folders.begin(), folders.end(), root_ / kCamera), folders.end());

    RunCommand(IDM_UNDO);
    EXPECT_EQ(State(), before);
}

}  // namespace
