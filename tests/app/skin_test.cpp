// Skin set-up: the ten embedded skins, the library written where it is missing,
// skin 8 on the program's windows, and the end of a start whose library fails.
#include "app/skin.h"

#include <gtest/gtest.h>
#include <windows.h>
// These need the base types declared first.
#include <commctrl.h>

#include <cmath>
#include <set>
#include <string>

#include "app/commands.h"
#include "app/executable.h"
#include "app/startup.h"
#include "skinlib/skin_format.h"
#include "stores/config_store.h"
#include "tests/support/file_system_tools.h"
#include "tests/support/main_window_fixture.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text_paths.h"
#include "toolkit/paths.h"
#include "windows/config_window.h"
#include "windows/main_window.h"

namespace {

// Parses embedded skin number `number`. If parsing fails it falls back to a default SkinLook
// rather than aborting; that every skin parses is asserted separately.
SkinLook LookOfSkin(int number) {
    const SkinBytes bytes = SkinData(number);
    const std::optional<SkinLook> look = ReadSkin(bytes);
    return look ? *look : SkinLook{};
}

// Relative luminance of a COLORREF-ordered value, with red in the low byte and blue in bits 16 to
// 23. Each channel is linearised: values up to 0.03928 are divided by 12.92, larger ones raised to
// 2.4 after offsetting. White 0xFFFFFF gives 1.0 and black gives 0.
double Luminance(std::uint32_t colour) {
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour & 0xFF) + 0.7152 * channel((colour >> 8) & 0xFF) +
           0.0722 * channel((colour >> 16) & 0xFF);
}

// The ratio runs from 1 to 21, with the lighter colour on top. White on black gives (1 + 0.05) /
// (0 + 0.05) = 21; identical colours give 1.
double Contrast(std::uint32_t a, std::uint32_t b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Across skins 1 to 10, both the names and the caption colours must be pairwise distinct, so each
// set ends with ten members. Numbers just outside the range, 0 and 11, must yield no data.
TEST(SkinDataTest, TenDistinctSkinsOfOurFormatAndNoOthers) {
    std::set<std::string> names;
    std::set<std::uint32_t> captions;
    for (int number = 1; number <= 10; ++number) {
        const std::optional<SkinLook> look = ReadSkin(SkinData(number));
        ASSERT_TRUE(look.has_value()) << "skin " << number;
        names.insert(look->name);
        captions.insert(look->Colour(SkinColour::Caption));
    }
    EXPECT_EQ(names.size(), 10u);
    EXPECT_EQ(captions.size(), 10u);
    EXPECT_TRUE(SkinData(0).empty());
    EXPECT_TRUE(SkinData(11).empty());
}

// Every listed text and background pair must reach its minimum ratio in every skin. The minimum is
// 4.5 throughout, except 3.0 for caption text on the close button's hover colour.
TEST(SkinDataTest, EveryTextReadsWellOnItsBackground) {
    struct Pair {
        SkinColour text, back;
        double least;
    };
    constexpr Pair kPairs[] = {{SkinColour::CaptionText, SkinColour::Caption, 4.5},
                               {SkinColour::CaptionTextInactive, SkinColour::CaptionInactive, 4.5},
                               {SkinColour::ListText, SkinColour::ListBack, 4.5},
                               {SkinColour::ListText, SkinColour::ListAlternate, 4.5},
                               {SkinColour::SelectionText, SkinColour::SelectionBack, 4.5},
                               {SkinColour::HeaderText, SkinColour::HeaderBack, 4.5},
                               {SkinColour::ButtonText, SkinColour::ButtonFace, 4.5},
                               {SkinColour::EditText, SkinColour::EditBack, 4.5},
                               {SkinColour::FaceText, SkinColour::Face, 4.5},
                               {SkinColour::CaptionText, SkinColour::ButtonHover, 4.5},
                               {SkinColour::CaptionText, SkinColour::ButtonPressed, 4.5},
                               {SkinColour::CaptionText, SkinColour::CloseHover, 3.0}};
    for (int number = 1; number <= 10; ++number) {
        const SkinLook look = LookOfSkin(number);
        for (const Pair& pair : kPairs)
            EXPECT_GE(Contrast(look.Colour(pair.text), look.Colour(pair.back)), pair.least)
                << "skin " << number << ", colours " << int(pair.text) << " on " << int(pair.back);
    }
}

// The library beside the program, or else written to the system directory.
struct PlaceCase {
    const char* name;
    bool besideProgram;
    // When not null, this is also the content written into that file.
    const char* alreadyInSystem;  // null: no file there
};
void PrintTo(const PlaceCase& c, std::ostream* out) { *out << c.name; }

class SkinLibraryPlaceTest : public testing::TestWithParam<PlaceCase> {};

// Two empty temporary folders stand for the program's folder and the system directory. A library
// already beside the program must leave both folders as they were. Otherwise the system folder
// must end with exactly one file holding the built image, even where an older file was already
// there.
TEST_P(SkinLibraryPlaceTest, WrittenToTheSystemDirectoryOnlyWhenNotBesideTheProgram) {
    const PlaceCase& c = GetParam();
    const TempDir program, system;
    if (c.besideProgram) program.MakeFile("SkinH_EL.dll", "ours");
    if (c.alreadyInSystem) system.MakeFile("SkinH_EL.dll", c.alreadyInSystem);

    EnsureSkinLibrary(program.Path(), system.Path());

    const SkinBytes image = SkinLibraryImage();
    ASSERT_FALSE(image.empty());
    // Where no file was placed beside the program, empty content is expected, meaning nothing was
    // written there.
    EXPECT_EQ(ReadFileBytes(program / "SkinH_EL.dll"), c.besideProgram ? "ours" : "");
    if (c.besideProgram) {
        EXPECT_EQ(ListTree(system.Path()), c.alreadyInSystem ? std::vector<Text>{"SkinH_EL.dll"} : std::vector<Text>{});
        if (c.alreadyInSystem) {
            EXPECT_EQ(ReadFileBytes(system / "SkinH_EL.dll"), c.alreadyInSystem);
        }
    } else {
        EXPECT_EQ(ListTree(system.Path()), std::vector<Text>{"SkinH_EL.dll"});  // nothing half written left beside it
        EXPECT_EQ(ReadFileBytes(system / "SkinH_EL.dll"), std::string(image.begin(), image.end()));
    }
}

INSTANTIATE_TEST_SUITE_P(Places, SkinLibraryPlaceTest,
                         testing::Values(PlaceCase{"beside the program", true, nullptr},
                                         PlaceCase{"beside the program and in the system", true, "older"},
                                         PlaceCase{"nowhere", false, nullptr},
                                         PlaceCase{"only an older one in the system", false, "older"}),
                         [](const testing::TestParamInfo<PlaceCase>& info) {
                             // Spaces become underscores because gtest parameter names allow only
                             // letters, digits and underscores.
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (ch == ' ') ch = '_';
                             return name;
                         });

// The embedded image must equal, byte for byte, the library file built beside the tests.
TEST(SkinLibraryImageTest, IsTheBuiltLibrary) {
    const SkinBytes image = SkinLibraryImage();
    const std::string built = ReadFileBytes(BuiltFilePath("SkinH_EL.dll"));
    ASSERT_FALSE(built.empty());
    EXPECT_EQ(std::string(image.begin(), image.end()), built);
}

// The colour at a point of a window (window coordinates), as it is on screen.
COLORREF WindowPixel(HWND window, int x, int y) {
    // Repaints the frame and all children synchronously first, so GetPixel reads the current
    // painting. The window DC includes the non-client area, so coordinates count from the window's
    // outer top-left corner.
    RedrawWindow(window, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    const HDC dc = GetWindowDC(window);
    const COLORREF colour = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return colour;
}

// Where a caption band's plain colour shows: half way along, half way down the
// band, with the window active (told as the system tells it, since tests
// running side by side take the activation from each other).
COLORREF CaptionColour(HWND window, const SkinLook& look) {
    SendMessageW(window, WM_NCACTIVATE, TRUE, 0);
    RECT bounds{};
    GetWindowRect(window, &bounds);
    const int border = look.Metric(SkinMetric::BorderWidth);
    // The point is half the width across and the middle of the caption band down. For example, a
    // border of 4 and a caption height of 30 probe y = 4 + 15 = 19.
    return WindowPixel(window, (bounds.right - bounds.left) / 2, border + look.Metric(SkinMetric::CaptionHeight) / 2);
}

// A point of a child control in its parent's window coordinates.
COLORREF ControlPixel(HWND control, int x, int y) {
    // The control's client point is mapped to the screen, then to the root window's outer origin,
    // because WindowPixel reads the root's window DC. A negative x therefore reaches the control's
    // own border.
    POINT point{x, y};
    MapWindowPoints(control, nullptr, &point, 1);
    const HWND top = GetAncestor(control, GA_ROOT);
    RECT bounds{};
    GetWindowRect(top, &bounds);
    return WindowPixel(top, point.x - bounds.left, point.y - bounds.top);
}

Text CurrentDirectoryText() {
    char directory[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, directory);
    return directory;
}

// The main window as start-up creates it: its creation handler selects skin 8.
class SkinnedMainWindowTest : public MainWindowTest {
protected:
    // The guard records the working directory before EnterExecutableDirectory changes it, and
    // restores it when the test ends. The wiring is the start-up's own ApplicationWiring.
    SkinnedMainWindowTest() : directory_(CurrentDirectoryText()) {
        wiring_ = ApplicationWiring();
        wchar_t path[MAX_PATH] = {};
        GetModuleFileNameW(nullptr, path, MAX_PATH);
        EnterExecutableDirectory(path);
    }

    CurrentDirectoryGuard directory_;
    // Skin 8's look, which window creation is expected to select.
    const SkinLook look_ = LookOfSkin(8);
};

TEST_F(SkinnedMainWindowTest, CreationSelectsSkinEightAndRecordsIt) {
    EXPECT_EQ(CurrentSkinNumber(), 8);
    EXPECT_EQ(ReadSetting("皮肤序号"), "8");
    // The caption must show skin 8's caption colour, so the skin is actually drawn and not only
    // recorded.
    EXPECT_EQ(CaptionColour(window_, look_), look_.Colour(SkinColour::Caption));
}

TEST_F(SkinnedMainWindowTest, ListHeaderRowsAndProgressBarTakeTheSkin) {
    // Two rows are added so that row index 1 exists, the row painted in ListAlternate.
    AddDirectoryRow("C:\\one");
    AddDirectoryRow("C:\\two");
    Surface().SetBusyLayout(true);
    // The busy layout shows the progress bar; at 1000, the probed point near its left edge must be
    // filled.
    Surface().SetProgress(1000);
    const HWND list = DirectoryListHandle();
    const HWND header = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0));
    RECT headerBounds{}, second{};
    GetClientRect(header, &headerBounds);
    ListView_GetItemRect(list, 1, &second, LVIR_BOUNDS);
    EXPECT_EQ(ControlPixel(header, 440, 2), look_.Colour(SkinColour::HeaderBack));  // right of the last column
    EXPECT_EQ(ControlPixel(list, 420, second.top + 1), look_.Colour(SkinColour::ListAlternate));
    EXPECT_EQ(ControlPixel(ProgressBarHandle(), 2, 7), look_.Colour(SkinColour::ProgressFill));
}

TEST_F(SkinnedMainWindowTest, ConfigurationWindowTakesTheSkin) {
    // The configuration window is opened through the same command the menu sends, then found by
    // its title.
    SendMessageA(window_, WM_COMMAND, IDM_CONFIG, 0);
    const HWND config = FindWindowA(nullptr, "配置窗口");
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(CaptionColour(config, look_), look_.Colour(SkinColour::Caption));
    const HWND button = FindWindowExA(config, nullptr, "Button", nullptr);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(ControlPixel(button, 3, 3), look_.Colour(SkinColour::ButtonFace));
    const HWND edit = FindWindowExA(config, nullptr, "Edit", nullptr);
    ASSERT_NE(edit, nullptr);
    RECT bounds{};
    GetWindowRect(edit, &bounds);
    EXPECT_EQ(ControlPixel(edit, -2, 10), look_.Colour(SkinColour::EditBorder));  // the edge left of the client area
    // Destroyed here so the window does not outlive the test.
    DestroyWindow(config);
}

// The text of the error box's message.
std::wstring BoxMessage(HWND box) {
    // Joins the text of every Static child of the box. A five-second timeout on each WM_GETTEXT
    // keeps a stalled program from blocking the test. Each text is cut to the 512-character
    // buffer.
    std::wstring message;
    for (HWND child = nullptr; (child = FindWindowExW(box, child, L"Static", nullptr)) != nullptr;) {
        wchar_t text[512] = {};
        DWORD_PTR length = 0;
        SendMessageTimeoutW(child, WM_GETTEXT, std::size(text), reinterpret_cast<LPARAM>(text), SMTO_BLOCK, 5000,
                            &length);
        message += text;
    }
    return message;
}

// A copy of the program with `library` beside it under the library's name.
struct FailureCase {
    const char* name;
    const char* library;   // built file beside the program, or null for a file that is no library
    // This must appear in the box's message.
    const wchar_t* named;  // what the box must name
};
void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

class SkinLibraryFailureTest : public testing::TestWithParam<FailureCase> {};

// A lone copy of the program is started from a temporary folder, with either another built library
// or a plain text file beside it under the library's name. The test expects one dialog-class
// window titled Sorvane naming what is missing, and no other window. After OK, the exit code must
// be neither 0 nor 99, and no window may remain.
TEST_P(SkinLibraryFailureTest, EndsTheProgramWithOneErrorBoxNamingWhatIsMissing) {
    const FailureCase& c = GetParam();
    const TempDir folder;
    const Text built = BuiltProgramPath();
    ASSERT_TRUE(CopyFileA(built.c_str(), (folder / "Sorvane.exe").c_str(), TRUE));
    if (c.library)
        ASSERT_TRUE(CopyFileA(BuiltFilePath(c.library).c_str(), (folder / "SkinH_EL.dll").c_str(), TRUE));
    else
        folder.MakeFile("SkinH_EL.dll", "not a library");

    // The copy runs with its own folder as the working directory.
    const StartedProgram program(ToWideString(folder / "Sorvane.exe"), folder.Path());
    ASSERT_TRUE(program.Started());
    const HWND box = program.WaitForWindow("#32770", "Sorvane");
    ASSERT_NE(box, nullptr);
    EXPECT_NE(BoxMessage(box).find(c.named), std::wstring::npos);
    EXPECT_EQ(program.VisibleWindowCount(), 1);  // the box, and no main window
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    EXPECT_NE(program.WaitForExit(), 0u);
    EXPECT_NE(program.WaitForExit(), 99u);
    EXPECT_EQ(program.VisibleWindowCount(), 0);
}

// One case gives a loadable library that lacks a routine; the other gives a file that is no
// library at all.
INSTANTIATE_TEST_SUITE_P(Libraries, SkinLibraryFailureTest,
                         testing::Values(FailureCase{"routine_missing", "stand_in_skin.dll", L"SkinH_AttachRes"},
                                         FailureCase{"library_unloadable", nullptr, L"SkinH_EL.dll"}),
                         [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

}  // namespace
