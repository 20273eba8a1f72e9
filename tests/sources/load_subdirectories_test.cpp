/*
 * Drives the main window's load-subdirectories command through a real shell folder chooser and
 * checks the list it leaves. Each test builds folders under a fresh TempDir and seeds the list
 * with placeholder rows. It then calls LoadChoosing, which answers the chooser through
 * ChooserAnswer, runs the command, drains messages and checks how the chooser appeared. Rows are
 * compared by number, path and empty third cell, either sorted or in the order a plain
 * FindFirstFile search gives.
 */
#include "sources/load_subdirectories.h"

#include <commctrl.h>
#include <gtest/gtest.h>
#include <shlobj.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/chooser_answer.h"
#include "tests/support/list_drawing.h"
#include "tests/support/main_window_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text_paths.h"
#include "toolkit/paths.h"
#include "windows/main_window.h"

namespace {

class LoadSubdirectoriesTest : public MainWindowTest {
protected:
    void FillRows(int count) {
        // Seeded paths lie under D:\old\, so they cannot be mistaken for loaded ones; the ASSERT
        // on failure ends only this helper, not the test.
        for (int i = 0; i < count; ++i) AddDirectoryRow("D:\\old\\" + std::to_string(i));
        ASSERT_EQ(RowCount(), count);
    }

    // Rows as "number|path", in list order.
    static TextArray Rows() {
        TextArray rows;
        for (int row = 0; row < RowCount(); ++row) rows.push_back(CellText(row, 0) + "|" + CellText(row, 1));
        return rows;
    }

    void LoadChoosing(const std::wstring& folder) {
        // Each flag starts at the value its expectation rejects, so a chooser the callback never
        // saw fails all three checks.
        bool titleShown = false, owned = true, mainWindowEnabled = false;
        ChooserAnswer answer(folder, [&](HWND chooser) {
            EnumChildWindows(chooser, FindTitle, reinterpret_cast<LPARAM>(&titleShown));
            owned = GetWindow(chooser, GW_OWNER) != nullptr;
            mainWindowEnabled = IsWindowEnabled(MainWindowHandle());
        });
        // The chooser runs modally, and the answer's thread timer fires inside that loop, so it is
        // answered by the time this call returns.
        LoadSubdirectories();
        DrainMessages();
        ASSERT_TRUE(answer.Answered()) << "the folder chooser never opened";
        if (!folder.empty()) {
            // The chooser shows only the last path element: for C:\t\abc the expected selection is
            // abc.
            ASSERT_EQ(answer.Selected(), folder.substr(folder.rfind(L'\\') + 1));
        }
        EXPECT_TRUE(titleShown);
        EXPECT_FALSE(owned);
        EXPECT_TRUE(mainWindowEnabled);
    }

    static BOOL CALLBACK FindTitle(HWND child, LPARAM shown) {
        char text[256] = {};
        GetWindowTextA(child, text, sizeof(text));
        // Always returning TRUE keeps EnumChildWindows visiting every child, and the flag is only
        // ever set, never cleared.
        if (Text(text) == "选择总目录") *reinterpret_cast<bool*>(shown) = true;
        return TRUE;
    }

    TempDir chosen_;
};

TEST_F(LoadSubdirectoriesTest, ChosenFolderSubdirectoriesReplaceTheRows) {
    // Only the three top-level folders may become rows; two\deeper and the plain file must be left
    // out.
    for (const Text name : {"一", "two", "three"}) chosen_.MakeDirectory(Text(name));
    chosen_.MakeDirectory("two\\deeper");
    chosen_.MakeFile("file.txt", "x");
    FillRows(10);

    LoadChoosing(chosen_.WidePath());

    ASSERT_EQ(RowCount(), 3);
    TextArray paths;
    for (int row = 0; row < 3; ++row) {
        // Column 0 is the 1-based number and column 2 stays empty; paths are sorted because this
        // test does not fix their order.
        EXPECT_EQ(CellText(row, 0), std::to_string(row + 1));
        EXPECT_EQ(CellText(row, 2), "");
        paths.push_back(CellText(row, 1));
    }
    std::sort(paths.begin(), paths.end());
    TextArray expected{chosen_ / "一", chosen_ / "two", chosen_ / "three"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(paths, expected);
}

// A chosen folder and subfolders whose names code page 936 can't hold
// (Korean, an emoji beyond the BMP, "ß") become rows as they stand.
TEST_F(LoadSubdirectoriesTest, NamesOutsideTheCodePageBecomeRowsAsTheyStand) {
    const std::wstring parent = L"\uB178\uB798 \U0001F3B5";
    const std::vector<std::wstring> names{L"Stra\u00DFe", L"\uC0AC\uC9C4 \U0001F600", L"照片"};
    for (const std::wstring& name : names) chosen_.MakeFile(parent + L"\\" + name + L"\\x.txt");
    FillRows(2);

    LoadChoosing(chosen_ / parent);

    ASSERT_EQ(RowCount(), 3);
    std::vector<std::wstring> paths;
    // Read as wide text, because a narrow read could not hold these names.
    for (int row = 0; row < 3; ++row) paths.push_back(WideCellText(row, 1));
    std::sort(paths.begin(), paths.end());
    std::vector<std::wstring> expected;
    for (const std::wstring& name : names) expected.push_back(chosen_ / (parent + L"\\" + name));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(paths, expected);
}

TEST_F(LoadSubdirectoriesTest, CancellingKeepsEveryRow) {
    chosen_.MakeDirectory("sub");
    FillRows(10);
    const TextArray before = Rows();
    // An empty folder makes the answer press Cancel, and LoadChoosing then skips its selection
    // check.
    LoadChoosing(L"");
    EXPECT_EQ(Rows(), before);
}

TEST_F(LoadSubdirectoriesTest, RowsAreNumberedFromOneWithoutLeadingZeros) {
    for (int i = 0; i < 11; ++i) chosen_.MakeDirectory(Text("d").append(std::to_string(i)));
    FillRows(2);
    LoadChoosing(chosen_.WidePath());
    ASSERT_EQ(RowCount(), 11);
    for (int row = 0; row < 11; ++row) {
        EXPECT_EQ(CellText(row, 0), std::to_string(row + 1));
        // rfind from position 0 is a prefix test; row 10 must read 11, with no padding.
        EXPECT_EQ(CellText(row, 1).rfind(chosen_.Path() + "\\d", 0), 0u) << CellText(row, 1);
    }
}

// The subfolders of `folder` in the order one plain search lists them, with their paths.
TextArray SearchOrder(const Text& folder) {
    TextArray paths;
    WIN32_FIND_DATAA data;
    // Keeps directories other than . and .. from the folder\* search; a folder that cannot be
    // opened gives an empty list.
    const HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &data);
    if (search == INVALID_HANDLE_VALUE) return paths;
    do {
        const Text name = data.cFileName;
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && name != "." && name != "..")
            paths.push_back(folder + "\\" + name);
    } while (FindNextFileA(search, &data));
    FindClose(search);
    return paths;
}

// Hundreds of folders come in at once: the old rows go, the new ones are
// numbered in the order the folder lists them, and the list is drawn once.
TEST_F(LoadSubdirectoriesTest, HundredsOfFoldersAreDrawnOnceWhenAllAreIn) {
    // i divisible by 3 takes the Chinese prefix: i=0 gives 图片0, i=1 gives f1.
    for (int i = 0; i < 400; ++i) chosen_.MakeDirectory((i % 3 ? "f" : "图片") + std::to_string(i));
    chosen_.MakeFile("file.txt", "x");
    // Taken from the same folder before seeding, so it is the order the command's own search
    // should meet; the file is skipped, leaving 400.
    const TextArray expected = SearchOrder(chosen_.Path());
    ASSERT_EQ(expected.size(), 400u);
    FillRows(10);
    const HWND list = DirectoryListHandle();
    // Paints any pending update now so the watch counts only what the command causes.
    UpdateWindow(list);

    const RedrawWatch watch(list);
    LoadChoosing(chosen_.WidePath());

    // The old rows go within the same drawing.
    EXPECT_EQ(watch.Seen(), (std::vector<std::string>{"off", "removed", "on"}));
    ExpectRowsFrom(0, expected);
    ExpectShownFromTheTop(list, 400);

    // The list draws again as before: a row added later counts in its scroll bar at once.
    AddDirectoryRow("D:\\later");
    // Number 401 and a scroll range of 401 show that redrawing was switched back on after the
    // batch.
    EXPECT_EQ(CellText(400, 0), "401");
    EXPECT_EQ(ViewOf(list).scrollRows, 401);
}

TEST_F(LoadSubdirectoriesTest, FolderWithoutSubdirectoriesEmptiesTheList) {
    chosen_.MakeFile("only-a-file.txt", "x");
    FillRows(3);
    LoadChoosing(chosen_.WidePath());
    // Only subfolders count, so the three seeded rows go and none come.
    EXPECT_EQ(RowCount(), 0);
}

}  // namespace
