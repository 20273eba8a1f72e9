// Our skin library as a program uses it: loaded, attached, handed skins, and
// its windows read back pixel by pixel.
#include <gtest/gtest.h>
#include <windows.h>

#include <cctype>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "app/skin.h"
#include "skinlib/skin_format.h"
#include "tests/support/temp_dir.h"
#include "toolkit/paths.h"

namespace {

using AttachRoutine = int(WINAPI*)();
using AttachResRoutine = int(WINAPI*)(const unsigned char*, int, const char*, int, int, int);

template <typename Routine>
Routine Routine_(HMODULE library, const char* name) {
    return reinterpret_cast<Routine>(reinterpret_cast<void (*)()>(GetProcAddress(library, name)));
}

constexpr wchar_t kClassName[] = L"SkinLibraryTestWindow";
constexpr int kWidth = 320, kHeight = 200;

// A fresh copy of the built library per test, so no test sees another's skin;
// its windows are destroyed before it is unloaded.
class SkinLibraryTest : public testing::Test {
protected:
    void SetUp() override {
        const Text copy = folder_ / "SkinH_EL.dll";
        ASSERT_TRUE(CopyFileA(BuiltFilePath("SkinH_EL.dll").c_str(), copy.c_str(), TRUE));
        library_ = LoadLibraryW(ToWideString(copy).c_str());
        ASSERT_NE(library_, nullptr);
        attach_ = Routine_<AttachRoutine>(library_, "SkinH_Attach");
        attachRes_ = Routine_<AttachResRoutine>(library_, "SkinH_AttachRes");
        ASSERT_NE(attach_, nullptr);
        ASSERT_NE(attachRes_, nullptr);
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        windowClass.lpszClassName = kClassName;
        RegisterClassW(&windowClass);
        const std::optional<SkinLook> look = ReadSkin(skin8_);
        ASSERT_TRUE(look.has_value());
        look_ = *look;
    }

    void TearDown() override {
        for (const HWND window : windows_)
            if (IsWindow(window)) DestroyWindow(window);
        if (library_) FreeLibrary(library_);
    }

    HWND MakeWindow() {
        const HWND window =
            CreateWindowExW(0, kClassName, L"", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 100, 100,
                            kWidth, kHeight, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        windows_.push_back(window);
        ShowWindow(window, SW_SHOW);
        SetActiveWindow(window);
        UpdateWindow(window);
        return window;
    }

    int HandOver(const std::vector<std::uint8_t>& bytes) {
        return attachRes_(bytes.data(), static_cast<int>(bytes.size()), "", 0, 0, 0);
    }

    // The colour at a point of the window, in window coordinates, after it has repainted.
    static COLORREF Pixel(HWND window, int x, int y) {
        RedrawWindow(window, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
        const HDC dc = GetWindowDC(window);
        const COLORREF colour = GetPixel(dc, x, y);
        ReleaseDC(window, dc);
        return colour;
    }

    int Border() const { return look_.Metric(SkinMetric::BorderWidth); }
    int CaptionMiddle() const { return Border() + look_.Metric(SkinMetric::CaptionHeight) / 2; }
    // The caption's colour as the window shows it active or not. The state is
    // told to the window as the system tells it, as tests running side by
    // side take the activation from each other.
    COLORREF CaptionColour(HWND window, bool active = true) const {
        SendMessageW(window, WM_NCACTIVATE, active, 0);
        return Pixel(window, kWidth / 2, CaptionMiddle());
    }
    // A corner of the close (0) or minimise (1) button of the active window, clear of its glyph.
    COLORREF ButtonCorner(HWND window, int fromRight) const {
        SendMessageW(window, WM_NCACTIVATE, TRUE, 0);
        const int button = look_.Metric(SkinMetric::ButtonWidth);
        return Pixel(window, kWidth - Border() - (fromRight + 1) * button + 2, Border() + 2);
    }
    // The screen point at the centre of the close (0) or minimise (1) button.
    LPARAM ButtonCentre(HWND window, int fromRight) const {
        RECT bounds{};
        GetWindowRect(window, &bounds);
        const int button = look_.Metric(SkinMetric::ButtonWidth);
        return MAKELPARAM(bounds.right - Border() - fromRight * button - button / 2, bounds.top + CaptionMiddle());
    }

    TempDir folder_;
    HMODULE library_ = nullptr;
    AttachRoutine attach_ = nullptr;
    AttachResRoutine attachRes_ = nullptr;
    std::vector<HWND> windows_;
    const SkinBytes embedded_ = SkinData(8);
    const std::vector<std::uint8_t> skin8_{embedded_.begin(), embedded_.end()};
    SkinLook look_;
};

TEST_F(SkinLibraryTest, WindowsMadeBeforeAndAfterAttachingTakeTheSkin) {
    const HWND before = MakeWindow();
    EXPECT_EQ(attach_(), 1);
    EXPECT_EQ(HandOver(skin8_), 1);
    const HWND after = MakeWindow();
    const COLORREF caption = look_.Colour(SkinColour::Caption);
    EXPECT_EQ(CaptionColour(before), caption);
    EXPECT_EQ(CaptionColour(after), caption);
    EXPECT_EQ(CaptionColour(before, false), look_.Colour(SkinColour::CaptionInactive));
    // The client area starts below our caption band, not the system's.
    RECT client{};
    GetClientRect(after, &client);
    EXPECT_EQ(client.bottom, kHeight - 2 * Border() - look_.Metric(SkinMetric::CaptionHeight));
}

// The library's procedure goes on top of a window's own: a window of ANSI
// texts (as the program's are) must stay one, its texts passing unconverted.
TEST_F(SkinLibraryTest, WindowsKeepTheKindOfTextsTheyTake) {
    WNDCLASSA ansiClass{};
    ansiClass.lpfnWndProc = DefWindowProcA;
    ansiClass.hInstance = GetModuleHandleW(nullptr);
    ansiClass.lpszClassName = "SkinLibraryTestAnsiWindow";
    RegisterClassA(&ansiClass);
    const HWND ansi = CreateWindowExA(0, ansiClass.lpszClassName, "图片", WS_OVERLAPPED | WS_CAPTION, 100, 100, kWidth,
                                      kHeight, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    windows_.push_back(ansi);
    ShowWindow(ansi, SW_SHOW);
    const HWND wide = MakeWindow();
    EXPECT_EQ(attach_(), 1);
    EXPECT_EQ(HandOver(skin8_), 1);

    EXPECT_FALSE(IsWindowUnicode(ansi));
    EXPECT_TRUE(IsWindowUnicode(wide));
    EXPECT_TRUE(SetWindowTextA(ansi, "照片\\二〇二一"));
    char text[64] = {};
    GetWindowTextA(ansi, text, sizeof(text));
    EXPECT_STREQ(text, "照片\\二〇二一");
    EXPECT_TRUE(SetWindowTextW(wide, L"照片"));
    wchar_t wideText[16] = {};
    GetWindowTextW(wide, wideText, 16);
    EXPECT_STREQ(wideText, L"照片");
    EXPECT_EQ(CaptionColour(ansi), look_.Colour(SkinColour::Caption));
}

// Bytes that are no skin: the header alone, a wrong header, noise, noise behind a right header.
std::vector<std::uint8_t> Noise(std::size_t size, bool withHeader) {
    std::vector<std::uint8_t> bytes(size);
    std::uint32_t state = 12345;
    for (auto& byte : bytes) byte = static_cast<std::uint8_t>((state = state * 1103515245 + 12345) >> 16);
    if (withHeader) std::copy(std::begin(kSkinMagic), std::end(kSkinMagic), bytes.begin());
    return bytes;
}

TEST_F(SkinLibraryTest, BytesThatAreNoSkinLeaveTheWindowsAsTheyAre) {
    std::vector<std::uint8_t> wrongHeader = skin8_;
    wrongHeader[5] = 0x02;
    const std::vector<std::vector<std::uint8_t>> invalid = {{std::begin(kSkinMagic), std::end(kSkinMagic)},
                                                            wrongHeader,
                                                            Noise(4000, false),
                                                            Noise(4000, true),
                                                            {skin8_.begin(), skin8_.end() - 1}};
    const HWND window = MakeWindow();
    ASSERT_EQ(attach_(), 1);
    const COLORREF caption = look_.Colour(SkinColour::Caption);
    for (const auto& bytes : invalid) {
        EXPECT_EQ(HandOver(bytes), 0);
        EXPECT_NE(CaptionColour(window), caption);  // still the system's frame
    }
    EXPECT_EQ(attachRes_(nullptr, 100, "", 0, 0, 0), 0);
    ASSERT_EQ(HandOver(skin8_), 1);
    for (const auto& bytes : invalid) {
        EXPECT_EQ(HandOver(bytes), 0);
        EXPECT_EQ(CaptionColour(window), caption);  // still skin 8
    }
}

TEST_F(SkinLibraryTest, HandingOverAnotherSkinRedrawsAtOnce) {
    const HWND window = MakeWindow();
    ASSERT_EQ(attach_(), 1);
    ASSERT_EQ(HandOver(skin8_), 1);
    SendMessageW(window, WM_NCACTIVATE, TRUE, 0);
    const SkinBytes other = SkinData(3);
    ASSERT_EQ(attachRes_(other.data(), static_cast<int>(other.size()), "", 0, 0, 0), 1);
    const HDC dc = GetWindowDC(window);  // read without asking for a repaint
    const COLORREF shown = GetPixel(dc, kWidth / 2, Border() + 2);
    ReleaseDC(window, dc);
    EXPECT_EQ(shown, ReadSkin(other)->Colour(SkinColour::Caption));
}

// Captions set again and again (as a running batch does) show in our caption, not the system's.
TEST_F(SkinLibraryTest, NewCaptionTextsKeepOurCaption) {
    const HWND window = MakeWindow();
    ASSERT_EQ(attach_(), 1);
    ASSERT_EQ(HandOver(skin8_), 1);
    for (int i = 0; i < 3; ++i) SetWindowTextW(window, (L"进度：" + std::to_wstring(i)).c_str());
    wchar_t text[32] = {};
    GetWindowTextW(window, text, 32);
    EXPECT_STREQ(text, L"进度：2");
    EXPECT_EQ(GetWindowLongPtrW(window, GWL_STYLE) & WS_CAPTION, WS_CAPTION);
    SendMessageW(window, WM_NCACTIVATE, TRUE, 0);
    for (int i = 3; i < 6; ++i) SetWindowTextW(window, (L"进度：" + std::to_wstring(i)).c_str());
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    const HDC dc = GetWindowDC(window);  // read as it is, without asking for a repaint
    const COLORREF shown = GetPixel(dc, kWidth / 2, CaptionMiddle());
    ReleaseDC(window, dc);
    EXPECT_EQ(shown, look_.Colour(SkinColour::Caption));
}

struct HitCase {
    const char* name;
    int x, y;  // window coordinates; negative x counts from the right edge
    LRESULT expected;
};

TEST_F(SkinLibraryTest, CaptionPartsAnswerHitTests) {
    const HWND window = MakeWindow();
    ASSERT_EQ(attach_(), 1);
    ASSERT_EQ(HandOver(skin8_), 1);
    const int border = Border(), caption = look_.Metric(SkinMetric::CaptionHeight);
    const int button = look_.Metric(SkinMetric::ButtonWidth);
    const int middle = CaptionMiddle();
    const HitCase cases[] = {
        {"close", kWidth - border - button / 2, middle, HTCLOSE},
        {"close, last pixel", kWidth - border - 1, border, HTCLOSE},
        {"minimise", kWidth - border - button - button / 2, middle, HTMINBUTTON},
        {"between minimise and text", kWidth - border - 2 * button - 1, middle, HTCAPTION},
        {"band", kWidth / 2, middle, HTCAPTION},
        {"band, last row", kWidth / 2, border + caption - 1, HTCAPTION},
        {"client, first row", kWidth / 2, border + caption, HTCLIENT},
        {"left border", 0, kHeight / 2, HTBORDER},
        {"outside", kWidth + 5, middle, HTNOWHERE},
    };
    RECT bounds{};
    GetWindowRect(window, &bounds);
    for (const HitCase& c : cases)
        EXPECT_EQ(SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(bounds.left + c.x, bounds.top + c.y)), c.expected)
            << c.name;
}

TEST_F(SkinLibraryTest, CaptionButtonsShowHoverAndPressedLooks) {
    const HWND window = MakeWindow();
    ASSERT_EQ(attach_(), 1);
    ASSERT_EQ(HandOver(skin8_), 1);
    const COLORREF caption = look_.Colour(SkinColour::Caption);
    EXPECT_EQ(ButtonCorner(window, 0), caption);
    SendMessageW(window, WM_NCMOUSEMOVE, HTCLOSE, ButtonCentre(window, 0));
    EXPECT_EQ(ButtonCorner(window, 0), look_.Colour(SkinColour::CloseHover));
    SendMessageW(window, WM_NCMOUSEMOVE, HTMINBUTTON, ButtonCentre(window, 1));
    EXPECT_EQ(ButtonCorner(window, 0), caption);
    EXPECT_EQ(ButtonCorner(window, 1), look_.Colour(SkinColour::ButtonHover));
    SendMessageW(window, WM_NCMOUSELEAVE, 0, 0);
    EXPECT_EQ(ButtonCorner(window, 1), caption);

    SendMessageW(window, WM_NCLBUTTONDOWN, HTMINBUTTON, ButtonCentre(window, 1));
    EXPECT_EQ(ButtonCorner(window, 1), look_.Colour(SkinColour::ButtonPressed));
    // Released over the client area: the click is abandoned.
    SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
    EXPECT_EQ(ButtonCorner(window, 1), caption);
    EXPECT_FALSE(IsIconic(window));
    EXPECT_TRUE(IsWindow(window));
}

// A click on a caption button does what the system's button does.
TEST_F(SkinLibraryTest, ClickOnMinimiseMinimisesAndOnCloseCloses) {
    const HWND window = MakeWindow();
    ASSERT_EQ(attach_(), 1);
    ASSERT_EQ(HandOver(skin8_), 1);
    const auto click = [&](int fromRight) {
        const LPARAM centre = ButtonCentre(window, fromRight);
        SendMessageW(window, WM_NCLBUTTONDOWN, fromRight == 0 ? HTCLOSE : HTMINBUTTON, centre);
        SendMessageW(window, WM_NCLBUTTONUP, fromRight == 0 ? HTCLOSE : HTMINBUTTON, centre);
    };
    click(1);
    EXPECT_TRUE(IsIconic(window));
    ShowWindow(window, SW_RESTORE);
    click(0);
    EXPECT_FALSE(IsWindow(window));
}

// The names of the DLLs a program file imports, read from its import table.
std::set<std::string> ImportedLibraries(const Text& path, WORD& machine) {
    const HMODULE image = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    std::set<std::string> names;
    if (!image) return names;
    // Mapped as an image: the handle's low bits only mark it as a resource mapping.
    const auto* base = reinterpret_cast<const BYTE*>(reinterpret_cast<ULONG_PTR>(image) & ~ULONG_PTR{3});
    const auto& dos = *reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto& nt = *reinterpret_cast<const IMAGE_NT_HEADERS64*>(base + dos.e_lfanew);
    machine = nt.FileHeader.Machine;
    const IMAGE_DATA_DIRECTORY& imports = nt.OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    for (auto* entry = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
         imports.VirtualAddress && entry->Name; ++entry) {
        std::string name = reinterpret_cast<const char*>(base + entry->Name);
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        names.insert(name);
    }
    FreeLibrary(image);
    return names;
}

// Linked statically: it runs where only Windows is, without a DLL of ours or of the compiler's.
TEST(SkinLibraryFileTest, Is64BitAndImportsOnlyLibrariesOfTheSystem) {
    WORD machine = 0;
    const std::set<std::string> imported = ImportedLibraries(BuiltFilePath("SkinH_EL.dll"), machine);
    EXPECT_EQ(machine, IMAGE_FILE_MACHINE_AMD64);
    const std::set<std::string> system = {"kernel32.dll", "user32.dll", "gdi32.dll", "comctl32.dll", "msvcrt.dll"};
    ASSERT_FALSE(imported.empty());
    for (const std::string& name : imported) EXPECT_TRUE(system.contains(name)) << name;
}

}  // namespace
