// The category configuration window: one setting per extension.
#include "windows/config_window.h"

#include "stores/config_store.h"
#include "toolkit/paths.h"
#include "toolkit/window_binding.h"
#include "windows/main_window.h"
#include "windows/program_icon.h"

namespace {

constexpr char kClassName[] = "SorvaneConfigWindow";
constexpr int kEditId = 1001;
constexpr int kButtonId = 1002;
constexpr char kInitialText[] = "图片=.jpg|.JPG|.png|.PNG\r\n视频=.MOV|.mov|.mp4|.MP4";

// The window's one process-wide trace: its handle, while it exists.
HWND openWindow = nullptr;

// Each instance records its handle in openWindow when built. The destructor clears openWindow only
// while it still names this window, so a later window's handle is never wiped.
class ConfigWindow : public BoundWindow<ConfigWindow> {
public:
    explicit ConfigWindow(HWND window) : window_(window) { openWindow = window; }
    ~ConfigWindow() {
        if (openWindow == window_) openWindow = nullptr;
    }
    ConfigWindow(const ConfigWindow&) = delete;
    ConfigWindow& operator=(const ConfigWindow&) = delete;

    // The text of the edit box; empty when the window is closed.
    static Text CategoryText();
    static void SetCaption(const Text& caption);

private:
    friend class BoundWindow<ConfigWindow>;
    LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);
    bool OnCreate();
    void OnCommand(int id, int code);

    HWND CreateControl(const wchar_t* className, const Text& text, DWORD style, DWORD exStyle, int id, RECT place);

    HWND window_;
    HWND edit_ = nullptr;
};

// Creates the (hidden) window; null on failure.
HWND CreateConfigWindow() {
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    const WindowClassLook look{LoadProgramIcon(instance, IconSize::Big), LoadProgramIcon(instance, IconSize::Small)};
    if (!ConfigWindow::Register(instance, kClassName, look)) return nullptr;
    constexpr DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    // The window is created hidden; OpenConfigWindow shows it.
    return ConfigWindow::Create(TopLevelWindow{instance, kClassName, "配置窗口", style, 50, 50, 380, 250});
}

LRESULT ConfigWindow::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            // Returning -1 from WM_CREATE makes window creation fail, so a failed control leaves
            // CreateConfigWindow returning null.
            return OnCreate() ? 0 : -1;
        case WM_COMMAND:
            OnCommand(LOWORD(wParam), HIWORD(wParam));
            return 0;
        default:
            return DefWindowProcA(window_, message, wParam, lParam);
    }
}

// The controls are wide windows: the edit box keeps what is typed as it is,
// so a character code page 936 lacks never becomes a look-alike before it is read.
HWND ConfigWindow::CreateControl(const wchar_t* className, const Text& text, DWORD style, DWORD exStyle, int id,
                                 RECT place) {
    // The right and bottom fields of `place` are passed as width and height. For example, {24, 32,
    // 296, 136} places the box at x 24, y 32, 296 wide and 136 tall.
    const HWND control =
        CreateWindowExW(exStyle, className, ToWideString(text).c_str(), WS_CHILD | WS_VISIBLE | style, place.left,
                        place.top, place.right, place.bottom, window_,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
    // The system font of dialogs has the glyphs for Chinese.
    if (control) SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    return control;
}

// Both controls are built before either is checked. A null handle in either one fails the window's
// creation.
bool ConfigWindow::OnCreate() {
    edit_ =
        CreateControl(L"EDIT", kInitialText, WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN,
                      WS_EX_CLIENTEDGE, kEditId, {24, 32, 296, 136});
    const HWND button =
        CreateControl(L"BUTTON", "更新配置", WS_TABSTOP | BS_PUSHBUTTON, 0, kButtonId, {272, 192, 80, 24});
    if (!edit_ || !button) return false;
    SendMessageW(edit_, EM_SETLIMITTEXT, 0, 0);  // no limit on the category text
    SetWindowAlpha(window_, kWindowOpacity);
    return true;
}

void ConfigWindow::OnCommand(int id, int code) {
    // Only a click on the update button writes; any other command or notification is ignored.
    if (id == kButtonId && code == BN_CLICKED) WriteCategories();
}

Text ConfigWindow::CategoryText() {
    // Reading from openWindow, not from an instance, lets WriteCategories reach the text through
    // the static call.
    if (!openWindow) return {};
    const HWND edit = GetDlgItem(openWindow, kEditId);
    const int length = GetWindowTextLengthW(edit);
    // The buffer is one longer than the length, which leaves room for the terminator
    // GetWindowTextW writes.
    std::wstring wide(static_cast<size_t>(length) + 1, L'\0');
    // Shrinking to the count actually copied drops the unused tail if the text is shorter than the
    // reported length.
    wide.resize(static_cast<size_t>(GetWindowTextW(edit, wide.data(), length + 1)));
    // No best-fit: a character code page 936 lacks never becomes a look-alike.
    return ToAnsi(WideBytes(reinterpret_cast<const char*>(wide.c_str()), (wide.size() + 1) * sizeof(wchar_t)),
                  kTextCodePage);
}

void ConfigWindow::SetCaption(const Text& caption) {
    // This does nothing once the window is closed.
    if (openWindow) SetWindowTextA(openWindow, caption.c_str());
}

}  // namespace

// The text is split into lines on CRLF. Each line gives its category from the part before "=" and
// its extensions from the part after, split on "|". For example, "图片=.jpg|.png" yields (".jpg",
// "图片") then (".png", "图片").
std::vector<std::pair<Text, Text>> ParseCategories(const Text& categoryText) {
    std::vector<std::pair<Text, Text>> settings;
    TextArray lines;
    TextArray extensions;
    SplitText(categoryText, "\r\n", lines);
    for (const Text& line : lines) {
        const Text category = TextBefore(line, "=");
        SplitText(TextAfter(line, "="), "|", extensions);
        // Pairs are appended in line order, then in extension order, so the result follows the
        // text as written.
        for (const Text& extension : extensions) settings.emplace_back(extension, category);
    }
    return settings;
}

void OpenConfigWindow() {
    // At most one window exists: an open one is restored if minimized, otherwise brought forward,
    // and no second one is made.
    if (openWindow) {
        if (IsIconic(openWindow))
            ShowWindow(openWindow, SW_RESTORE);
        else
            SetForegroundWindow(openWindow);
        return;
    }
    const HWND window = CreateConfigWindow();
    // A failed creation returns quietly, leaving openWindow null.
    if (!window) return;
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
}

HWND ConfigWindowHandle() { return openWindow; }

void WriteCategories() {
    // With no open window there is no text to read, so nothing is written.
    if (!openWindow) return;
    for (const auto& [extension, category] : ParseCategories(ConfigWindow::CategoryText()))
        WriteSetting(extension, category);
    // The caption change is the only sign the write ran.
    ConfigWindow::SetCaption("写入成功");
}
