/*
 * Checks the drop target on the program's directory list by building drops in memory the way the
 * shell lays them out, sending them to the list as WM_DROPFILES, and reading back the rows
 * (number, path). DropTest builds the program's main window through MainWindowTest, with the
 * program-wide target created before that window exists and destroyed after it is gone.
 * OwnTargetTest registers a separate DropTarget on a bare list view, with a callback that records
 * or throws, and checks that the window procedure and the drop style come back afterwards.
 * Parameterised suites cover ANSI and wide drops, long paths, paths Windows would read as another
 * name, and the XP check in AllowDropMessages.
 */
#include "sources/drop_target.h"

#include <commctrl.h>
#include <gtest/gtest.h>
#include <shlobj.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/startup.h"
#include "tests/support/file_system_tools.h"
#include "tests/support/list_drawing.h"
#include "tests/support/main_window_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text_paths.h"
#include "toolkit/paths.h"
#include "windows/main_window.h"

namespace {

// Encoding picks whether MakeDrop writes char paths with fWide false or wchar_t paths with fWide
// true; PrintTo and EncodingName turn it into readable values and test-name suffixes.
enum class Encoding { Ansi, Wide };
void PrintTo(Encoding encoding, std::ostream* out) { *out << (encoding == Encoding::Ansi ? "Ansi" : "Wide"); }
std::string EncodingName(const testing::TestParamInfo<Encoding>& info) {
    return info.param == Encoding::Ansi ? "Ansi" : "Wide";
}

// A drop as the shell hands it over: DROPFILES, each path with its zero, one more zero.
template <typename Char>
HDROP MakeDrop(const std::vector<std::basic_string<Char>>& paths) {
    // Each path is followed by its zero and the whole list by one more, so {"a","bc"} becomes
    // a\0bc\0\0, six characters.
    std::basic_string<Char> list;
    for (const auto& path : paths) list += path + Char(0);
    list += Char(0);
    // With no paths only one zero would be written, so a second one is added: an empty drop is
    // \0\0.
    if (paths.empty()) list += Char(0);  // the shell's empty list
    const size_t bytes = list.size() * sizeof(Char);
    // GMEM_ZEROINIT leaves the other DROPFILES fields zero; pFiles is the list's offset from the
    // block's start, which is why the text is copied just past the header.
    const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + bytes);
    auto* const header = static_cast<DROPFILES*>(GlobalLock(memory));
    header->pFiles = sizeof(DROPFILES);
    // The flag follows from the character size, so one template serves both encodings.
    header->fWide = sizeof(Char) == sizeof(wchar_t);
    std::memcpy(header + 1, list.data(), bytes);
    GlobalUnlock(memory);
    return static_cast<HDROP>(memory);
}

// Text paths go into an ANSI drop byte for byte; for a wide drop each is first converted with
// ToWideString, so both encodings carry the same names.
HDROP MakeDrop(const std::vector<Text>& paths, Encoding encoding) {
    if (encoding == Encoding::Ansi) return MakeDrop(paths);
    std::vector<std::wstring> wide;
    for (const Text& path : paths) wide.push_back(ToWideString(path));
    return MakeDrop(wide);
}

using Row = std::pair<Text, Text>;  // number, path

// The window as the program makes it, with the drop target start-up makes (the skin left out).
class DropTest : public MainWindowTest {
protected:
    // The target must exist before the base SetUp builds the window, because the onCreate hook
    // registers it on the list while the window is being made.
    void SetUp() override {
        CreateDropTarget();
        wiring_.onCreate = [](HWND, HWND list) { RegisterDropTarget(list); };
        MainWindowTest::SetUp();
    }
    // Teardown runs in the reverse order: the window goes first, then the target.
    void TearDown() override {
        MainWindowTest::TearDown();
        DestroyDropTarget();  // as the exit routine does, once the list is gone
    }

    // The drop is sent, not posted, so the rows are in place when this returns; tests expect the
    // list to answer 0.
    static LRESULT Drop(HDROP drop) {
        return SendMessageA(DirectoryListHandle(), WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
    }
    // Reads columns 0 and 1 of every row, in list order.
    static std::vector<Row> Rows() {
        std::vector<Row> rows;
        for (int row = 0; row < RowCount(); ++row) rows.emplace_back(CellText(row, 0), CellText(row, 1));
        return rows;
    }

    TempDir root_;
};

// Runs each test below once per Encoding on the full program window.
class DropEncodingTest : public DropTest, public testing::WithParamInterface<Encoding> {};

TEST_P(DropEncodingTest, EveryDroppedPathBecomesARowNumberedOnInDropOrder) {
    const Text listed = root_ / "旧目录";
    root_.MakeDirectory("旧目录");
    root_.MakeDirectory("照片");
    root_.MakeDirectory("music");
    root_.MakeFile("说明.txt", "a file, not a folder");
    AddDirectoryRow(listed);

    // Three folders, one of them listed already, and a file.
    EXPECT_EQ(Drop(MakeDrop({root_ / "照片", listed, root_ / "music", root_ / "说明.txt"}, GetParam())), 0);

    // The existing row keeps number 1 and the four dropped paths follow as 2 to 5 in drop order,
    // so a folder already listed appears twice and a file is taken like a folder.
    EXPECT_EQ(
        Rows(),
        (std::vector<Row>{
            {"1", listed}, {"2", root_ / "照片"}, {"3", listed}, {"4", root_ / "music"}, {"5", root_ / "说明.txt"}}));
}

// Wine lists an empty drop as one empty path; neither may become a row.
TEST_P(DropEncodingTest, ADropOfNoPathsAddsNothing) {
    AddDirectoryRow("D:\\kept");
    // The empty drop still carries MakeDrop's double zero; the existing row must stay the only
    // one.
    EXPECT_EQ(Drop(MakeDrop({}, GetParam())), 0);
    EXPECT_EQ(Rows(), (std::vector<Row>{{"1", "D:\\kept"}}));
}

// Hundreds of items in one drop: rows in drop order, numbered on, the list drawn once when all are in.
TEST_P(DropEncodingTest, ADropOfHundredsOfItemsIsDrawnOnceWhenAllAreIn) {
    AddDirectoryRow("D:\\kept");
    const HWND list = DirectoryListHandle();
    UpdateWindow(list);
    std::vector<Text> paths;
    // Even i gives an E: path and odd i a D: path, so i = 0 is E:\music\0 and i = 1 is D:\相册\1.
    for (int i = 0; i < 300; ++i) paths.push_back((i % 2 ? "D:\\相册\\" : "E:\\music\\") + std::to_string(i));

    // RedrawWatch records each time drawing is switched; a single "off" then "on" means drawing
    // was held for the whole drop and released once.
    const RedrawWatch watch(list);
    EXPECT_EQ(Drop(MakeDrop(paths, GetParam())), 0);

    EXPECT_EQ(watch.Seen(), (std::vector<std::string>{"off", "on"}));
    EXPECT_EQ(CellText(0, 1), "D:\\kept");
    ExpectRowsFrom(1, paths);
    // 301 is the kept row plus the 300 dropped ones.
    ExpectShownFromTheTop(list, 301);

    // The next drop is drawn as well: the first left the list drawing.
    Drop(MakeDrop({"F:\\next"}, Encoding::Wide));
    // A second off/on pair shows the hold was released and taken again; 302 counts the extra row.
    EXPECT_EQ(watch.Seen(), (std::vector<std::string>{"off", "on", "off", "on"}));
    EXPECT_EQ(ViewOf(list).scrollRows, 302);
}

// Test names end in Ansi or Wide through EncodingName.
INSTANTIATE_TEST_SUITE_P(Encodings, DropEncodingTest, testing::Values(Encoding::Ansi, Encoding::Wide), EncodingName);

// A path of exactly `bytes` bytes, mostly double-byte characters.
Text LongPath(size_t bytes) {
    // The path starts at 3 bytes and grows 7 bytes per piece while that fits, then is padded with
    // 'x' to the exact size: for 998, 142 pieces give 997 bytes and one 'x' follows.
    Text path = "D:\\";
    while (path.size() + 7 <= bytes) path += "长路径\\";
    path.append(bytes - path.size(), 'x');
    return path;
}

// Parameterised by encoding and by path length in bytes.
class LongPathTest : public DropTest, public testing::WithParamInterface<std::tuple<Encoding, size_t>> {};

// Cut to fit a buffer, the text would name another folder, which a batch would then act on.
TEST_P(LongPathTest, IsAddedWhole) {
    const auto [encoding, bytes] = GetParam();
    const Text path = LongPath(bytes);
    // Makes sure the helper hit the requested length before anything is dropped.
    ASSERT_EQ(path.size(), bytes);
    // The short second path shows that the long one neither ran into it nor pushed it out.
    Drop(MakeDrop({path, "D:\\after"}, encoding));
    EXPECT_EQ(Rows(), (std::vector<Row>{{"1", path}, {"2", "D:\\after"}}));
}

// Lengths sit on each side of 1000 bytes, plus one far beyond; names read like AnsiOf998Bytes.
INSTANTIATE_TEST_SUITE_P(Lengths, LongPathTest,
                         testing::Combine(testing::Values(Encoding::Ansi, Encoding::Wide),
                                          testing::Values(998, 999, 1000, 1001, 5000)),
                         [](const testing::TestParamInfo<LongPathTest::ParamType>& info) {
                             // EncodingName takes a TestParamInfo, so one is built from the
                             // encoding and the test's index.
                             return EncodingName({std::get<0>(info.param), info.index}) + "Of" +
                                    std::to_string(std::get<1>(info.param)) + "Bytes";
                         });

// Windows reads "e." as "e": a row for it would act on a folder nobody dropped.
TEST_F(DropTest, APathEndingInADotOrASpaceIsPassedOver) {
    // A real "e" exists so that a misread "e." would land on a folder that is there.
    root_.MakeDirectory("e");
    const LinuxDirectory dotted(root_ / "e.");
    // The test is skipped where LinuxDirectory cannot create the dotted name.
    if (!dotted.Made()) GTEST_SKIP() << "no way to make such a name here (needs Wine and /bin/mkdir)";
    // A trailing dot, a trailing dot before a backslash, a trailing space and the plain name: only
    // the plain one may become a row.
    Drop(MakeDrop({root_ / "e.", root_ / "e.\\", root_ / "e ", root_ / "e"}, Encoding::Wide));
    EXPECT_EQ(Rows(), (std::vector<Row>{{"1", root_ / "e"}}));
    // The real folder is still in place after the drop.
    EXPECT_TRUE(DirectoryExists(root_ / "e"));
}

// "photo²", Korean and an emoji have no code page 936 form: a row holds
// each path as it stands, never a look-alike ("photo2").
TEST_F(DropTest, APathTheCodePageCannotHoldBecomesARowAsItStands) {
    // "photo2" exists so that a lossy conversion would name a real folder.
    root_.MakeDirectory("photo2");
    const std::vector<std::wstring> paths{root_ / L"photo\u00B2", root_ / L"\uC0AC\uC9C4 \U0001F4F7", root_ / L"照片"};
    // A wide-string vector always makes a wide drop.
    Drop(MakeDrop(paths));
    ASSERT_EQ(RowCount(), 3);
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(CellText(row, 0), std::to_string(row + 1));
        // Compared as wide text, so the check does not pass through a narrow conversion.
        EXPECT_EQ(WideCellText(row, 1), paths[row]);
    }
}

// test names the case, path is what is dropped, becomesRow says whether it must be listed.
struct ReadingCase {
    const char* test;
    Text path;
    bool becomesRow;
};
void PrintTo(const ReadingCase& c, std::ostream* out) { *out << c.test; }

class ReadingTable : public DropTest, public testing::WithParamInterface<ReadingCase> {};

// Windows reads a name without its trailing dot, and the last name without
// its trailing spaces: such a path would name another item than the one dropped.
TEST_P(ReadingTable, APathWindowsReadsAsAnotherIsPassedOver) {
    Drop(MakeDrop({GetParam().path, "D:\\after"}, Encoding::Wide));
    std::vector<Row> expected;
    if (GetParam().becomesRow) expected.emplace_back("1", GetParam().path);
    // "D:\after" is row 2 when the tested path was kept and row 1 when it was passed over.
    expected.emplace_back(std::to_string(expected.size() + 1), "D:\\after");
    EXPECT_EQ(Rows(), expected);
}

// A trailing dot on any name in the path excludes it, a trailing space only on the last name; a
// space-ending folder in the middle, a dot inside or leading, and a drive root are all kept.
INSTANTIATE_TEST_SUITE_P(Paths, ReadingTable,
                         testing::Values(ReadingCase{"TrailingDot", "D:\\R\\e.", false},
                                         ReadingCase{"TrailingDots", "D:\\R\\e..", false},
                                         ReadingCase{"TrailingSpace", "D:\\R\\e ", false},
                                         ReadingCase{"TrailingDotBeforeBackslash", "D:\\R\\e.\\", false},
                                         ReadingCase{"FolderOnTheWayEndsInADot", "D:\\R\\e.\\inner", false},
                                         ReadingCase{"ChineseNameEndsInADot", "D:\\照片.", false},
                                         ReadingCase{"FolderOnTheWayEndsInASpace", "D:\\R\\e \\inner", true},
                                         ReadingCase{"DotInside", "D:\\R\\e.txt", true},
                                         ReadingCase{"LeadingDot", "D:\\R\\.e", true},
                                         ReadingCase{"DriveRoot", "D:\\", true}),
                         [](const testing::TestParamInfo<ReadingCase>& info) { return std::string(info.param.test); });

TEST_F(DropTest, OnlyTheListAcceptsDrops) {
    // Drops are taken by the list alone; the main window does not get the style.
    EXPECT_TRUE(GetWindowLongPtrA(DirectoryListHandle(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
    EXPECT_FALSE(GetWindowLongPtrA(window_, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
}

// Messages other than drops must pass through the target's procedure: the list still counts its
// items and handles Escape.
TEST_F(DropTest, EveryOtherMessageStillReachesTheList) {
    AddDirectoryRow("D:\\a");
    AddDirectoryRow("D:\\b");
    EXPECT_EQ(SendMessageA(DirectoryListHandle(), LVM_GETITEMCOUNT, 0, 0), 2);
    EXPECT_EQ(CellText(1, 1), "D:\\b");

    // Esc in the list closes the window.
    SendMessageA(DirectoryListHandle(), WM_KEYDOWN, VK_ESCAPE, 0);
    // The window's closing is checked only after pending messages have been handled.
    DrainMessages();
    EXPECT_FALSE(IsWindow(window_));
}

// A drop while a rename runs: the rename counted its rows when it started.
TEST_F(DropTest, ARowDroppedDuringARenameIsLeftAlone) {
    root_.MakeFile("first\\a.txt", "a");
    root_.MakeFile("later\\b.txt", "b");
    AddDirectoryRow(root_ / "first");
    // The hook lets the window process the message first, then drops "later" on the first
    // WM_SETTEXT only; std::exchange sets the flag and returns its previous false.
    struct Hook {
        static LRESULT CALLBACK DropOnFirstCaption(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                                   DWORD_PTR data) {
            const LRESULT result = DefSubclassProc(window, message, wParam, lParam);
            auto& dropped = *reinterpret_cast<std::pair<bool, Text>*>(data);
            if (message == WM_SETTEXT && !std::exchange(dropped.first, true))
                Drop(MakeDrop({dropped.second}, Encoding::Wide));
            return result;
        }
    };
    std::pair<bool, Text> dropped{false, root_ / "later"};
    // The pair's address is the subclass data; it stays alive until the subclass is removed below.
    SetWindowSubclass(window_, Hook::DropOnFirstCaption, 1, reinterpret_cast<DWORD_PTR>(&dropped));

    // The rename runs synchronously and changes the caption while it runs, so the drop arrives in
    // the middle of it.
    SendMessageA(window_, WM_COMMAND, IDM_RENAME, 0);
    RemoveWindowSubclass(window_, Hook::DropOnFirstCaption, 1);

    EXPECT_TRUE(dropped.first);
    EXPECT_EQ(Rows(), (std::vector<Row>{{"1", root_ / "first"}, {"2", root_ / "later"}}));
    // Only the row counted at the start was renamed: first's file became first1.txt and later's
    // b.txt is untouched.
    EXPECT_EQ(ListTree(root_.Path()), (std::vector<Text>{"first\\first1.txt", "later\\b.txt"}));
}

// Every path a callback receives, converted with N; cleared in OwnTargetTest::SetUp.
std::vector<Text> handedOver;
void RecordPath(const wchar_t* path) { handedOver.push_back(N(path)); }

// A target of its own on a plain list, apart from the program's.
class OwnTargetTest : public testing::Test {
protected:
    void SetUp() override {
        handedOver.clear();
        // A hidden popup list view, registered on directly without the program's window.
        list_ = CreateWindowExA(0, WC_LISTVIEWA, "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(list_, nullptr);
        // The list's own procedure, kept to check that Unregister puts it back.
        original_ = GetWindowLongPtrA(list_, GWLP_WNDPROC);
    }
    void TearDown() override { DestroyWindow(list_); }

    bool AcceptsDrops() const { return GetWindowLongPtrA(list_, GWL_EXSTYLE) & WS_EX_ACCEPTFILES; }

    HWND list_ = nullptr;
    LONG_PTR original_ = 0;
};

TEST_F(OwnTargetTest, UnregisterHandsTheWindowBackAsItWas) {
    DropTarget target;
    target.Register(list_, RecordPath);
    EXPECT_TRUE(AcceptsDrops());
    // Registering replaces the list's procedure.
    EXPECT_NE(GetWindowLongPtrA(list_, GWLP_WNDPROC), original_);
    SendMessageA(list_, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({"D:\\one"}, Encoding::Ansi)), 0);
    EXPECT_EQ(handedOver, std::vector<Text>{"D:\\one"});

    target.Unregister();
    EXPECT_FALSE(AcceptsDrops());
    EXPECT_EQ(GetWindowLongPtrA(list_, GWLP_WNDPROC), original_);
    const HDROP ignored = MakeDrop({"D:\\two"}, Encoding::Ansi);
    SendMessageA(list_, WM_DROPFILES, reinterpret_cast<WPARAM>(ignored), 0);
    // With the target gone the list's own procedure gets the message, so the test itself releases
    // the drop.
    DragFinish(ignored);
    EXPECT_EQ(handedOver, std::vector<Text>{"D:\\one"});
}

// Throws for every path, so each path of the drop fails.
void RefusePath(const wchar_t*) { throw std::runtime_error("no row"); }

// A hold left on would keep the list from ever drawing again.
TEST_F(OwnTargetTest, TheListDrawsAgainAfterAPathFails) {
    DropTarget target;
    target.Register(list_, RefusePath);
    const RedrawWatch watch(list_);
    // Though every path throws, the message still returns 0 and the hold on drawing is released.
    EXPECT_EQ(SendMessageA(list_, WM_DROPFILES,
                           reinterpret_cast<WPARAM>(MakeDrop({"D:\\one", "D:\\two"}, Encoding::Ansi)), 0),
              0);
    EXPECT_EQ(watch.Seen(), (std::vector<std::string>{"off", "on"}));
}

// A second Register on the same list must not add a second route: the path is recorded once, and
// one Unregister restores the original procedure.
TEST_F(OwnTargetTest, RegisteringAgainKeepsOneRoute) {
    DropTarget target;
    target.Register(list_, RecordPath);
    target.Register(list_, RecordPath);
    SendMessageA(list_, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({"D:\\one"}, Encoding::Ansi)), 0);
    EXPECT_EQ(handedOver, std::vector<Text>{"D:\\one"});
    // The callback only records, so the list stays empty.
    EXPECT_EQ(SendMessageA(list_, LVM_GETITEMCOUNT, 0, 0), 0);
    target.Unregister();
    EXPECT_EQ(GetWindowLongPtrA(list_, GWLP_WNDPROC), original_);
}

using FilterCalls = std::vector<std::pair<UINT, DWORD>>;
// Each (message, action) pair the filter routine is called with, in call order.
FilterCalls filterCalls;
BOOL WINAPI RecordFilterCall(UINT message, DWORD action) {
    filterCalls.emplace_back(message, action);
    return TRUE;
}

// test names the case, osName is the system name passed in, allowed says whether the filter calls
// are expected.
struct FilterCase {
    const char* test;
    Text osName;
    bool allowed;
};
void PrintTo(const FilterCase& c, std::ostream* out) { *out << c.test; }

class FilterTable : public testing::TestWithParam<FilterCase> {};

TEST_P(FilterTable, LetsTheDropMessagesInExceptOnWindowsXP) {
    filterCalls.clear();
    AllowDropMessages(GetParam().osName, RecordFilterCall);
    // Either all three calls with MSGFLT_ADD, in this order, or none at all.
    const FilterCalls all{{563, MSGFLT_ADD}, {74, MSGFLT_ADD}, {73, MSGFLT_ADD}};
    EXPECT_EQ(filterCalls, GetParam().allowed ? all : FilterCalls{});
}

// Only the two names that begin with "Windows XP", in that case, skip the calls; lower case, a
// shorter name, an empty name and a failure text still allow them.
INSTANTIATE_TEST_SUITE_P(
    Names, FilterTable,
    testing::Values(FilterCase{"Windows7", "Windows 7", true}, FilterCase{"Windows10", "Windows 10", true},
                    FilterCase{"FailureText", "获取失败，请检查版本:6.1", true}, FilterCase{"EmptyName", "", true},
                    FilterCase{"ShorterThanXP", "Windows X", true}, FilterCase{"LowerCaseXP", "windows xp", true},
                    FilterCase{"WindowsXP", "Windows XP", false},
                    FilterCase{"XPProfessionalX64", "Windows XP Professional x64 Edition", false}),
    [](const testing::TestParamInfo<FilterCase>& info) { return std::string(info.param.test); });

}  // namespace
