// The category configuration window: one setting per extension.
#include "operations/config_window.h"

#include <memory>

#include "app/config_store.h"
#include "app/main_window.h"
#include "app/program_icon.h"
#include "toolkit/paths.h"

namespace {

constexpr wchar_t kClassName[] = L"SorvaneConfigWindow";
constexpr int kEditId = 1001;
constexpr int kButtonId = 1002;
// Each line is a category, an "=", then its extensions separated by "|", and lines are separated
// by CR LF, which is the shape ParseCategories splits. Each extension keeps its dot, and a case it
// should match must be listed separately.
constexpr char kInitialText[] = "图片=.jpg|.JPG|.png|.PNG\r\n视频=.MOV|.mov|.mp4|.MP4";

// The window's one process-wide trace: its handle, while it exists.
HWND openWindow = nullptr;

// One object exists per window. It belongs to the window through GWLP_USERDATA from WM_NCCREATE to
// WM_NCDESTROY, and the static members reach the live window only through openWindow.
class ConfigWindow {
public:
    // Creates the (hidden) window; null on failure.
    static HWND Create();
    // The text of the edit box; empty when the window is closed.
    static Text CategoryText();
    static void SetCaption(const Text& caption);

private:
    static bool RegisterWindowClass(HINSTANCE instance);
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static ConfigWindow* Bound(HWND window);

    LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);
    bool OnCreate();
    void OnCommand(int id, int code);

    HWND CreateControl(const wchar_t* className, const Text& text, DWORD style, DWORD exStyle, int id, RECT place);

    HWND window_ = nullptr;
    HWND edit_ = nullptr;
};

// An existing registration counts as success, so opening the window a second time does not fail on
// a class that is already registered.
bool ConfigWindow::RegisterWindowClass(HINSTANCE instance) {
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof(existing);
    if (GetClassInfoExW(instance, kClassName, &existing)) return true;
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = Procedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.hIcon = LoadProgramIcon(instance, IconSize::Big);
    windowClass.hIconSm = LoadProgramIcon(instance, IconSize::Small);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kClassName;
    return RegisterClassExW(&windowClass) != 0;
}

HWND ConfigWindow::Create() {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    if (!RegisterWindowClass(instance)) return nullptr;
    // The window takes the object over at WM_NCCREATE and frees it at
    // WM_NCDESTROY; if creation never gets that far, it is freed here.
    auto object = std::make_unique<ConfigWindow>();
    // There is no WS_THICKFRAME and no WS_MAXIMIZEBOX, so the window keeps the fixed 380 by 250
    // size that the control layout in OnCreate is placed for.
    constexpr DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    return CreateWindowExW(0, kClassName, ToWideString("配置窗口").c_str(), style, 50, 50, 380, 250, nullptr, nullptr,
                           instance, &object);
}

ConfigWindow* ConfigWindow::Bound(HWND window) {
    return reinterpret_cast<ConfigWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

// Messages sent before WM_NCCREATE find no bound object and take the default path at the null
// check.
LRESULT CALLBACK ConfigWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        ConfigWindow* self = static_cast<std::unique_ptr<ConfigWindow>*>(create->lpCreateParams)->release();
        self->window_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        openWindow = window;
    }
    ConfigWindow* const self = Bound(window);
    // WM_NCDESTROY is the window's last message. Clearing the user data before freeing means
    // nothing can reach the object afterwards, and openWindow is cleared only if it still names
    // this window.
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        std::unique_ptr<ConfigWindow> owned(self);
        if (openWindow == window) openWindow = nullptr;
        return DefWindowProcW(window, message, wParam, lParam);
    }
    if (!self) return DefWindowProcW(window, message, wParam, lParam);
    // An exception must not cross the system's callback, so any throw falls back to the default
    // handling.
    try {
        return self->Dispatch(message, wParam, lParam);
    } catch (...) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

LRESULT ConfigWindow::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            // Returning -1 makes CreateWindowExW return null. The window is still destroyed,
            // WM_NCDESTROY frees the object, and Create hands null to OpenConfigWindow.
            return OnCreate() ? 0 : -1;
        case WM_COMMAND:
            OnCommand(LOWORD(wParam), HIWORD(wParam));
            return 0;
        default:
            return DefWindowProcW(window_, message, wParam, lParam);
    }
}

HWND ConfigWindow::CreateControl(const wchar_t* className, const Text& text, DWORD style, DWORD exStyle, int id,
                                 RECT place) {
    // `place` is read as x, y, width, height rather than as edges, so {24, 32, 296, 136} puts the
    // edit at (24, 32), 296 wide and 136 tall. The id travels in the HMENU slot, which is how
    // GetDlgItem and WM_COMMAND find the control.
    const HWND control =
        CreateWindowExW(exStyle, className, ToWideString(text).c_str(), WS_CHILD | WS_VISIBLE | style, place.left,
                        place.top, place.right, place.bottom, window_,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
    // The system font of dialogs has the glyphs for Chinese.
    if (control) SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    return control;
}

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
    // Only a click on the update button writes anything; other notifications are ignored.
    if (id == kButtonId && code == BN_CLICKED) WriteCategories();
}

// The text is read through openWindow rather than an instance, so callers need no object. The
// buffer holds length plus one characters for the terminator, then shrinks to the count actually
// copied.
Text ConfigWindow::CategoryText() {
    if (!openWindow) return {};
    const HWND edit = GetDlgItem(openWindow, kEditId);
    const int length = GetWindowTextLengthW(edit);
    std::wstring wide(static_cast<size_t>(length) + 1, L'\0');
    wide.resize(static_cast<size_t>(GetWindowTextW(edit, wide.data(), length + 1)));
    // No best-fit: a character code page 936 lacks never becomes a look-alike.
    return ToAnsi(WideBytes(reinterpret_cast<const char*>(wide.c_str()), (wide.size() + 1) * sizeof(wchar_t)),
                  kTextCodePage);
}

void ConfigWindow::SetCaption(const Text& caption) {
    if (openWindow) SetWindowTextW(openWindow, ToWideString(caption).c_str());
}

}  // namespace

// Each CR LF line is split at "=": the category comes before it and the "|"-separated extensions
// after it. For example, "A=.x|.y" yields (".x", "A") and (".y", "A").
std::vector<std::pair<Text, Text>> ParseCategories(const Text& categoryText) {
    std::vector<std::pair<Text, Text>> settings;
    TextArray lines;
    TextArray extensions;
    SplitText(categoryText, "\r\n", lines);
    for (const Text& line : lines) {
        const Text category = TextBefore(line, "=");
        SplitText(TextAfter(line, "="), "|", extensions);
        for (const Text& extension : extensions) settings.emplace_back(extension, category);
    }
    return settings;
}

// At most one window exists. A minimized one is restored, and otherwise it is brought to the
// foreground.
void OpenConfigWindow() {
    if (openWindow) {
        if (IsIconic(openWindow))
            ShowWindow(openWindow, SW_RESTORE);
        else
            SetForegroundWindow(openWindow);
        return;
    }
    const HWND window = ConfigWindow::Create();
    if (!window) return;
    // The window is created without WS_VISIBLE, so it appears only here.
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
}

HWND ConfigWindowHandle() { return openWindow; }

void WriteCategories() {
    if (!openWindow) return;
    // Each extension is written as its own setting, with its category as the value, in the order
    // the lines give them.
    for (const auto& [extension, category] : ParseCategories(ConfigWindow::CategoryText()))
        WriteSetting(extension, category);
    // The caption is set once every pair has been handed to WriteSetting.
    ConfigWindow::SetCaption("写入成功");
}
