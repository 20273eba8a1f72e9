// Folders and files dropped onto a window, handed on one path at a time.
#include "sources/drop_target.h"

#include <cstring>
#include <string>
#include <vector>

#include "toolkit/directory_walk.h"
#include "toolkit/handle.h"
#include "toolkit/lookup.h"
#include "toolkit/os_name.h"
#include "toolkit/paths.h"
#include "toolkit/redraw_hold.h"

namespace {

// Binds the window to its object: no run-time machine code needed.
constexpr char kRouteProperty[] = "SorvaneDropTarget";
constexpr UINT kCountQuery = 0xFFFFFFFF;
// 0x0049 carries a drop's data between processes on the systems that filter messages.
constexpr UINT kDropMessages[] = {WM_DROPFILES, WM_COPYDATA, 0x0049};

struct DropHandleTraits {
    using Type = HDROP;
    static Type Invalid() { return nullptr; }
    static void Close(Type drop) { ::DragFinish(drop); }
};
using DropHandle = UniqueHandle<DropHandleTraits>;

// The index-th path as the ANSI call gives it; empty rather than cut.
Text DroppedAnsiPath(HDROP drop, UINT index) {
    // One byte to spare shows the text ended by itself, even were the reported
    // length to fall short of the bytes a double-byte path takes.
    const UINT size = DragQueryFileA(drop, index, nullptr, 0) + 2;
    std::vector<char> buffer(size, '\0');
    DragQueryFileA(drop, index, buffer.data(), size);
    const size_t length = strnlen(buffer.data(), size);
    return length + 1 < size ? Text(buffer.data(), length) : Text();
}

std::wstring DroppedWidePath(HDROP drop, UINT index) {
    const UINT units = DragQueryFileW(drop, index, nullptr, 0);
    std::wstring path(units, L'\0');
    DragQueryFileW(drop, index, path.data(), units + 1);  // a wstring keeps room for the zero
    path.resize(wcsnlen(path.c_str(), units));
    return path;
}

// The index-th dropped path in full. A character the text code page lacks
// would become a look-alike naming another folder: such a path reads empty.
Text DroppedPath(HDROP drop, UINT index) {
    const Text path = DroppedAnsiPath(drop, index);
    std::wstring wide = DroppedWidePath(drop, index);
    if (path.empty() || ToWideString(path) != wide) return {};
    // "R\e." reads as "R\e": a row for it would act on a folder nobody dropped.
    while (wide.size() > 1 && wide.back() == L'\\') wide.pop_back();
    if (EndsInDotOrSpace(wide)) return {};
    return path;
}

}  // namespace

void DropTarget::Register(HWND window, Callback callback) {
    // Registering again must not leave the window routed to itself.
    Unregister();
    targetWindow_ = window;
    dropCallback_ = callback;
    DragAcceptFiles(targetWindow_, TRUE);
    SetPropA(targetWindow_, kRouteProperty, this);
    previousProcedure_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(targetWindow_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DropTarget::Route)));
    int major = 0;
    int minor = 0;
    AllowDropMessages(GetOsName(major, minor),
                      LookUpRoutine<MessageFilterCall>("user32.dll", "ChangeWindowMessageFilter"));
}

void DropTarget::Unregister() {
    if (!targetWindow_) return;
    DragAcceptFiles(targetWindow_, FALSE);
    SetWindowLongPtrA(targetWindow_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previousProcedure_));
    RemovePropA(targetWindow_, kRouteProperty);
    targetWindow_ = nullptr;
}

LRESULT CALLBACK DropTarget::Route(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* const target = static_cast<DropTarget*>(GetPropA(window, kRouteProperty));
    if (!target) return DefWindowProcA(window, message, wParam, lParam);
    try {
        return target->WindowProcedure(window, message, wParam, lParam);
    } catch (...) {
        return 0;  // no exception may unwind into the system's code
    }
}

LRESULT DropTarget::WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_DROPFILES:
            OnDropFiles(reinterpret_cast<HDROP>(wParam));
            return 0;
        case WM_NCDESTROY: {
            const LRESULT result = CallWindowProcA(previousProcedure_, window, message, wParam, lParam);
            OnNcDestroy();
            return result;
        }
        default:
            return CallWindowProcA(previousProcedure_, window, message, wParam, lParam);
    }
}

void DropTarget::OnDropFiles(HDROP drop) const {
    const DropHandle finished(drop);
    const UINT count = DragQueryFileA(drop, kCountQuery, nullptr, 0);
    // One row per item: the window draws once, when they are all in.
    const RedrawHold hold(targetWindow_);
    for (UINT index = 0; index < count; ++index) {
        const Text path = DroppedPath(drop, index);
        if (!path.empty() && dropCallback_) dropCallback_(path.c_str());
    }
}

void DropTarget::OnNcDestroy() {
    // The handle may later name another window, which must not be touched.
    RemovePropA(targetWindow_, kRouteProperty);
    targetWindow_ = nullptr;
}

void AllowDropMessages(const Text& osName, MessageFilterCall filter) {
    if (!filter || osName.starts_with("Windows XP")) return;
    for (const UINT message : kDropMessages) filter(message, MSGFLT_ADD);
}
