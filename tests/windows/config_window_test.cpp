/*
 * Tests ParseCategories and the configuration window that uses it. ParseCategories reads lines of
 * the form category=extensions, with the extensions separated by "|", and returns (extension,
 * category) pairs in the order written. The window tests build on the main-window fixture: Open
 * calls OpenConfigWindow, drains messages and returns the handle; Click presses the window's only
 * button, which writes the pairs into the store and shows a success caption. Results are checked
 * with ReadSetting and with the raw key list of the store's section. Since the window has no
 * owner, TearDown destroys it before the base fixture runs.
 */
#include "windows/config_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "stores/config_store.h"
#include "tests/support/icon_tools.h"
#include "tests/support/main_window_fixture.h"
#include "windows/main_window.h"

namespace {

using Settings = std::vector<std::pair<Text, Text>>;

// Expected both as the edit box's starting text and as the first parse case.
const Text kInitialText = "图片=.jpg|.JPG|.png|.PNG\r\n视频=.MOV|.mov|.mp4|.MP4";

struct ParseCase {
    const char* name;
    Text text;
    Settings expected;
};

void PrintTo(const ParseCase& parseCase, std::ostream* out) { *out << parseCase.name; }

class ParseCategoriesTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseCategoriesTest, GivesExtensionAndCategoryInWritingOrder) {
    EXPECT_EQ(ParseCategories(GetParam().text), GetParam().expected);
}

// Traced case "a=b=c": the category is the text before the first "=" and the extensions come after
// the last one, giving the single pair ("c", "a").
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseCategoriesTest,
    testing::Values(ParseCase{"InitialText",
                              kInitialText,
                              {{".jpg", "图片"},
                               {".JPG", "图片"},
                               {".png", "图片"},
                               {".PNG", "图片"},
                               {".MOV", "视频"},
                               {".mov", "视频"},
                               {".mp4", "视频"},
                               {".MP4", "视频"}}},
                    ParseCase{"EmptyCategory", "=.raw", {{".raw", ""}}},
                    ParseCase{"CategoryBeforeFirstExtensionsAfterLastMarker", "a=b=c", {{"c", "a"}}},
                    ParseCase{"BlankLinesTrailingBreakAndDoubledBars",
                              "\r\n\r\n文档=.doc||.txt|\r\n\r\n",
                              {{".doc", "文档"}, {".txt", "文档"}}},
                    ParseCase{"LineWithoutMarker", ".jpg||.png|", {}}, ParseCase{"NoExtensions", "文档=", {}},
                    ParseCase{"EmptyText", "", {}},
                    ParseCase{"ExtensionsAsTyped", "图=.Jpg|.jpg|jpg", {{".Jpg", "图"}, {".jpg", "图"}, {"jpg", "图"}}},
                    // The euro sign (0x80) is one byte: neither the bar nor the line break after it is swallowed.
                    ParseCase{"EuroSignBeforeABar", "钱=.e\x80|.usd", {{".e\x80", "钱"}, {".usd", "钱"}}},
                    ParseCase{
                        "EuroSignBeforeALineBreak", "价格\x80=.a\x80\r\n图=.b", {{".a\x80", "价格\x80"}, {".b", "图"}}},
                    ParseCase{"SpacesKept", " 图 = .a |.b", {{" .a ", " 图 "}, {".b", " 图 "}}}),
    [](const testing::TestParamInfo<ParseCase>& info) { return info.param.name; });

Text WindowText(HWND window) {
    // Texts longer than 4095 bytes would be cut, which these captions and checks never reach.
    char text[4096] = {};
    GetWindowTextA(window, text, sizeof(text));
    return text;
}

// Finds the first child of the class; the window is expected to hold one edit box and one button.
HWND Child(HWND window, const char* className) { return FindWindowExA(window, nullptr, className, nullptr); }

// With a null source window, the screen-coordinate corners become coordinates in the parent's
// client area; the RECT is treated as two POINTs.
RECT ClientRect(HWND parent, HWND child) {
    RECT rect{};
    GetWindowRect(child, &rect);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// Width and height are checked, not the right and bottom edges, so a failure reports the size
// directly.
void ExpectRect(const RECT& rect, int left, int top, int width, int height) {
    EXPECT_EQ(rect.left, left);
    EXPECT_EQ(rect.top, top);
    EXPECT_EQ(rect.right - rect.left, width);
    EXPECT_EQ(rect.bottom - rect.top, height);
}

Text Lower(Text text) {
    // The cast to unsigned char keeps bytes at or above 0x80 from reaching tolower as negative
    // values.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Every key of the store's section, as written in the file.
std::vector<Text> SectionKeys() {
    std::vector<char> buffer(65536);
    // A null key name makes the call return every key in the section, each ending in NUL; the
    // returned length leaves out the final terminator.
    const DWORD length = GetPrivateProfileStringA(BuildDigest.c_str(), nullptr, "", buffer.data(),
                                                  static_cast<DWORD>(buffer.size()), ConfigFile.c_str());
    std::vector<Text> keys;
    // Each step moves past one key and its NUL: for ".jpg\0.png\0" the keys start at 0 and 5, and
    // the loop stops at length 10.
    for (size_t start = 0; start < length; start += keys.back().size() + 1) keys.emplace_back(buffer.data() + start);
    return keys;
}

class ConfigWindowTest : public MainWindowTest {
protected:
    void TearDown() override {
        // The config window has no owner, so destroying the main window would not take it; it is
        // closed first.
        if (HWND config = ConfigWindowHandle()) DestroyWindow(config);
        MainWindowTest::TearDown();
    }

    HWND Open() {
        // Draining lets the creation and show messages run before the handle is read.
        OpenConfigWindow();
        DrainMessages();
        return ConfigWindowHandle();
    }

    static void Click(HWND config) {
        // BM_CLICK is sent to the only button, and the drain lets its command handling finish.
        SendMessageA(Child(config, "Button"), BM_CLICK, 0, 0);
        DrainMessages();
    }
};

TEST_F(ConfigWindowTest, OpensAsLaidOutBesideAUsableMainWindow) {
    const HWND config = Open();
    ASSERT_NE(config, nullptr);
    EXPECT_TRUE(IsWindowVisible(config));
    EXPECT_EQ(WindowText(config), "配置窗口");
    RECT outer{};
    GetWindowRect(config, &outer);
    // Outer frame at (50, 50), 380 by 250 pixels.
    ExpectRect(outer, 50, 50, 380, 250);

    const HWND edit = Child(config, "Edit");
    const HWND button = Child(config, "Button");
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(button, nullptr);
    // Child positions are in the config window's client coordinates, as converted by ClientRect.
    ExpectRect(ClientRect(config, edit), 24, 32, 296, 136);
    ExpectRect(ClientRect(config, button), 272, 192, 80, 24);
    EXPECT_EQ(WindowText(edit), kInitialText);
    EXPECT_EQ(WindowText(button), "更新配置");
    EXPECT_TRUE(GetWindowLongA(edit, GWL_STYLE) & ES_MULTILINE);

    // The window is layered with a constant alpha of 225.
    EXPECT_EQ(GetWindowLongA(config, GWL_EXSTYLE) & WS_EX_LAYERED, WS_EX_LAYERED);
    BYTE alpha = 0;
    DWORD flags = 0;
    ASSERT_TRUE(GetLayeredWindowAttributes(config, nullptr, &alpha, &flags));
    EXPECT_EQ(alpha, 225);
    EXPECT_EQ(flags & LWA_ALPHA, static_cast<DWORD>(LWA_ALPHA));

    // No owner, no parent and a main window that stays enabled: the window is not modal.
    EXPECT_EQ(GetWindow(config, GW_OWNER), nullptr);
    EXPECT_EQ(GetParent(config), nullptr);
    EXPECT_TRUE(IsWindowEnabled(window_));
}

TEST_F(ConfigWindowTest, ButtonWritesEveryExtensionAndReportsSuccess) {
    const HWND config = Open();
    ASSERT_NE(config, nullptr);
    // Precondition: the key is absent before the click, so a later match comes from this write.
    ASSERT_EQ(ReadSetting(".mp4"), "");
    Click(config);

    EXPECT_EQ(WindowText(config), "写入成功");
    // The test expects lookups to ignore letter case and leading spaces, so variants that were
    // never written still find the category.
    for (const Text key : {".jpg", ".JPG", "  .jpg", ".jPg", ".png", ".PNG"})
        EXPECT_EQ(ReadSetting(key), "图片") << key;
    for (const Text key : {".MOV", ".mov", ".mp4", ".MP4"}) EXPECT_EQ(ReadSetting(key), "视频") << key;

    std::vector<Text> keys = SectionKeys();
    // Keys are lowercased before the search so the check does not depend on the letter case of the
    // spellings stored in the file.
    std::transform(keys.begin(), keys.end(), keys.begin(), Lower);
    for (const Text key : {".jpg", ".png", ".mov", ".mp4"})
        EXPECT_NE(std::find(keys.begin(), keys.end(), key), keys.end()) << key;
}

TEST_F(ConfigWindowTest, LaterCategoryReplacesAnEarlierOne) {
    const HWND config = Open();
    ASSERT_NE(config, nullptr);
    Click(config);
    // A second write maps ".png" to a new category and adds an extension with an empty category.
    SetWindowTextA(Child(config, "Edit"), "文档=.png\r\n=.raw");
    Click(config);
    EXPECT_EQ(ReadSetting(".png"), "文档");
    EXPECT_EQ(ReadSetting(".jpg"), "图片");  // keys are never removed
    const std::vector<Text> keys = SectionKeys();
    // An empty category still writes its key, with an empty value.
    EXPECT_NE(std::find(keys.begin(), keys.end(), ".raw"), keys.end());
    EXPECT_EQ(ReadSetting(".raw"), "");
}

TEST_F(ConfigWindowTest, EmptyBoxWritesNothingButStillReportsSuccess) {
    const HWND config = Open();
    ASSERT_NE(config, nullptr);
    SetWindowTextA(Child(config, "Edit"), "");
    const std::vector<Text> before = SectionKeys();
    Click(config);
    EXPECT_EQ(WindowText(config), "写入成功");
    // An empty box must leave the key list exactly as it was.
    EXPECT_EQ(SectionKeys(), before);
}

TEST_F(ConfigWindowTest, ReadsTextLongerThanAnEditBoxDefaultLimit) {
    const HWND config = Open();
    ASSERT_NE(config, nullptr);
    // A long line without "=" writes nothing; the categories come after it.
    const Text text = Text(70000, 'x') + "\r\n长=.first|.last";
    SetWindowTextA(Child(config, "Edit"), text.c_str());
    ASSERT_EQ(GetWindowTextLengthA(Child(config, "Edit")), static_cast<int>(text.size()));
    Click(config);
    EXPECT_EQ(ReadSetting(".first"), "长");
    EXPECT_EQ(ReadSetting(".last"), "长");
}

TEST_F(ConfigWindowTest, ReopeningAfterCloseStartsFromTheInitialText) {
    HWND config = Open();
    ASSERT_NE(config, nullptr);
    SetWindowTextA(Child(config, "Edit"), "a=.b");
    Click(config);
    // Closing must destroy the window and clear the stored handle, so the next Open builds a new
    // one.
    SendMessageA(config, WM_CLOSE, 0, 0);
    DrainMessages();
    EXPECT_FALSE(IsWindow(config));
    EXPECT_EQ(ConfigWindowHandle(), nullptr);

    config = Open();
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(WindowText(config), "配置窗口");
    EXPECT_EQ(WindowText(Child(config, "Edit")), kInitialText);
}

TEST_F(ConfigWindowTest, OpeningAgainBringsTheSameWindowForwardUnchanged) {
    const HWND config = Open();
    ASSERT_NE(config, nullptr);
    SetWindowTextA(Child(config, "Edit"), "a=.b");
    Click(config);
    SetWindowTextA(Child(config, "Edit"), "edited");
    // Activating the main window first makes the later activation of the config window something
    // Open must do.
    SetActiveWindow(window_);

    EXPECT_EQ(Open(), config);
    EXPECT_EQ(GetActiveWindow(), config);
    // Reopening resets neither the success caption nor the edited text.
    EXPECT_EQ(WindowText(config), "写入成功");
    EXPECT_EQ(WindowText(Child(config, "Edit")), "edited");

    // Opening a minimized window must restore it as well as keep its contents.
    ShowWindow(config, SW_MINIMIZE);
    ASSERT_TRUE(IsIconic(config));
    EXPECT_EQ(Open(), config);
    EXPECT_FALSE(IsIconic(config));
    EXPECT_EQ(WindowText(Child(config, "Edit")), "edited");
}

TEST_F(ConfigWindowTest, ShowsTheProgramIcon) {
    const HWND config = Open();
    ASSERT_NE(config, nullptr);
    ExpectProgramIcons(config);
}

TEST_F(ConfigWindowTest, MenuItemOpensTheWindow) {
    ASSERT_EQ(ConfigWindowHandle(), nullptr);
    // The menu command alone, sent to the main window, must create the config window.
    SendMessageA(window_, WM_COMMAND, IDM_CONFIG, 0);
    DrainMessages();
    const HWND config = ConfigWindowHandle();
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(WindowText(config), "配置窗口");
}

}  // namespace
