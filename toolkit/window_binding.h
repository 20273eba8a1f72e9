#pragma once
// One way to tie a window's object to its handle: the class's procedure makes
// the object at WM_NCCREATE, hands it every message and frees it at
// WM_NCDESTROY. Windows are ANSI windows, as every text of ours is.
#include <windows.h>

#include <memory>

// What a window class shows besides its procedure; the cursor is the arrow.
struct WindowClassLook {
    HICON icon = nullptr;
    HICON smallIcon = nullptr;
    HBRUSH background = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
};

// A top-level window as CreateWindowExA makes it.
struct TopLevelWindow {
    HINSTANCE instance;
    const char* className;
    const char* caption;
    DWORD style;
    int left;
    int top;
    int width;
    int height;
};

// The base of a window's class, `class Window : public BoundWindow<Window>`.
// Window is built as Window(HWND, arguments...) and answers every message in
// one member, `LRESULT Dispatch(UINT, WPARAM, LPARAM)` (a friend of this
// base), which also sees WM_NCCREATE and passes what it does not handle to
// DefWindowProcA.
template <class Window>
class BoundWindow {
public:
    // The object of `window`; null before WM_NCCREATE and after WM_NCDESTROY.
    static Window* From(HWND window) {
        return window ? reinterpret_cast<Window*>(GetWindowLongPtrA(window, GWLP_USERDATA)) : nullptr;
    }

    // True when the class `className` of `instance` is registered with this
    // procedure, now or by an earlier call.
    static bool Register(HINSTANCE instance, const char* className, const WindowClassLook& look) {
        WNDCLASSEXA windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = Procedure;
        windowClass.hInstance = instance;
        windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        windowClass.hIcon = look.icon;
        windowClass.hIconSm = look.smallIcon;
        windowClass.hbrBackground = look.background;
        windowClass.lpszClassName = className;
        return RegisterClassExA(&windowClass) || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    }

    // Creates a window of a registered class, its object built from the handle
    // and `arguments` (which need only last the call); null on failure, when
    // no object is left behind.
    template <class... Arguments>
    static HWND Create(const TopLevelWindow& shape, Arguments&&... arguments) {
        const auto build = [&](HWND window) { return std::make_unique<Window>(window, arguments...); };
        Maker maker{[](const void* how, HWND window) { return (*static_cast<decltype(&build)>(how))(window); }, &build};
        return CreateWindowExA(0, shape.className, shape.caption, shape.style, shape.left, shape.top, shape.width,
                               shape.height, nullptr, nullptr, shape.instance, &maker);
    }

protected:
    BoundWindow() = default;

private:
    // Borrowed through the creation parameter: builds the object for a handle.
    struct Maker {
        std::unique_ptr<Window> (*make)(const void* how, HWND window);
        const void* how;
    };

    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        try {
            if (message == WM_NCCREATE) {
                const auto* maker =
                    static_cast<const Maker*>(reinterpret_cast<const CREATESTRUCTA*>(lParam)->lpCreateParams);
                // A window of this class made without Create would have no object to answer it.
                if (!maker) return FALSE;
                SetWindowLongPtrA(window, GWLP_USERDATA,
                                  reinterpret_cast<LONG_PTR>(maker->make(maker->how, window).release()));
            }
            Window* const self = From(window);
            if (message == WM_NCDESTROY) {
                SetWindowLongPtrA(window, GWLP_USERDATA, 0);
                const std::unique_ptr<Window> owned(self);
                return DefWindowProcA(window, message, wParam, lParam);
            }
            if (!self) return DefWindowProcA(window, message, wParam, lParam);
            return self->Dispatch(message, wParam, lParam);
        } catch (...) {
            // No exception may unwind into the system's code. A failed creation stops
            // cleanly: the system destroys the window, and WM_NCDESTROY frees any object.
            return message == WM_NCCREATE ? FALSE : message == WM_CREATE ? -1 : 0;
        }
    }
};
