// Folders and files dropped onto a window, handed on one path at a time.
#include "sources/drop_target.h"

#include <shlobj.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "toolkit/directory_walk.h"
#include "toolkit/handle.h"
#include "toolkit/lookup.h"
#include "toolkit/os_name.h"
#include "toolkit/paths.h"
#include "toolkit/redraw_hold.h"

namespace {

// Which object each registered window's messages go to: no run-time machine
// code needed. Kept here rather than in a window property, whose every reading
// is a round trip to the server under Wine, paid by each message the window
// gets. Made before the program starts, so it outlives the exit routine that
// destroys the drop target.
std::map<HWND, DropTarget*> routes;
// 0x0049 carries a drop's data between processes on the systems that filter messages.
constexpr UINT kDropMessages[] = {WM_DROPFILES, WM_COPYDATA, 0x0049};

struct DropHandleTraits {
    using Type = HDROP;
    static Type Invalid() { return nullptr; }
    static void Close(Type drop) { ::DragFinish(drop); }
};
using DropHandle = UniqueHandle<DropHandleTraits>;

// Windows reads every name of a path without its trailing dot ("R\e.\x" is
// "R\e\x"), and the last one without its trailing spaces too: such a path
// names another item than the one dropped. Nor is a path that holds what no
// Windows path may (under Wine a Linux name may) taken.
bool IsReadAsWritten(std::wstring_view path) {
    if (PathHoldsForbiddenCharacter(path)) return false;
    while (path.ends_with(L'\\')) path.remove_suffix(1);
    bool last = true;
    while (!path.empty()) {
        const size_t separator = path.rfind(L'\\');
        const std::wstring_view name = separator == std::wstring_view::npos ? path : path.substr(separator + 1);
        const bool relative = name == L"." || name == L"..";
        if (!relative && (last ? EndsInDotOrSpace(name) : name.ends_with(L'.'))) return false;
        last = false;
        path = separator == std::wstring_view::npos ? std::wstring_view() : path.substr(0, separator);
    }
    return true;
}

// A drop's memory, locked while it is read.
class LockedDrop {
public:
    explicit LockedDrop(HDROP drop) : drop_(drop), data_(static_cast<const BYTE*>(GlobalLock(drop))) {}
    ~LockedDrop() {
        if (data_) GlobalUnlock(drop_);
    }
    LockedDrop(const LockedDrop&) = delete;
    LockedDrop& operator=(const LockedDrop&) = delete;

    std::span<const BYTE> Bytes() const { return {data_, data_ ? GlobalSize(drop_) : 0}; }

private:
    HDROP drop_;
    const BYTE* data_;
};

// The texts of a drop's list, each ended by a zero, the list by one more;
// an unended text at the end of the memory is not taken.
template <typename Char>
std::vector<std::basic_string<Char>> ListedTexts(std::span<const BYTE> list) {
    std::basic_string<Char> all(list.size() / sizeof(Char), Char());
    std::memcpy(all.data(), list.data(), all.size() * sizeof(Char));
    std::vector<std::basic_string<Char>> texts;
    for (size_t start = 0;;) {
        const size_t end = all.find(Char(), start);
        if (end == all.npos || end == start) return texts;
        texts.push_back(all.substr(start, end - start));
        start = end + 1;
    }
}

// The wide paths of a drop in their order, whichever texts it holds.
std::vector<std::wstring> DroppedWidePaths(HDROP drop) {
    const LockedDrop locked(drop);
    const std::span<const BYTE> bytes = locked.Bytes();
    DROPFILES header{};
    if (bytes.size() < sizeof(header)) return {};
    std::memcpy(&header, bytes.data(), sizeof(header));
    if (header.pFiles > bytes.size()) return {};
    const std::span<const BYTE> list = bytes.subspan(header.pFiles);
    if (header.fWide) return ListedTexts<wchar_t>(list);
    std::vector<std::wstring> paths;
    for (const Text& path : ListedTexts<char>(list)) {
        // Bytes that are no text of the code page would come back as other bytes.
        const std::wstring wide = ToWideString(path);
        Text again;
        paths.push_back(ToAnsiExact(wide, again) && again == path ? wide : std::wstring());
    }
    return paths;
}

// The paths of a drop that may become rows, in order, whole, as they stand.
// They are read in one pass over the drop's list: DragQueryFile walks the
// list from its start for each path asked for, which for a drop of thousands
// takes seconds. A path that Windows reads without a trailing dot would name
// another item: such paths are left out.
std::vector<std::wstring> DroppedPaths(HDROP drop) {
    std::vector<std::wstring> paths = DroppedWidePaths(drop);
    std::erase_if(paths, [](const std::wstring& path) { return path.empty() || !IsReadAsWritten(path); });
    return paths;
}

}  // namespace

void DropTarget::Register(HWND window, Callback callback) {
    // Registering again must not leave the window routed to itself.
    Unregister();
    targetWindow_ = window;
    dropCallback_ = callback;
    DragAcceptFiles(targetWindow_, TRUE);
    routes[targetWindow_] = this;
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
    routes.erase(targetWindow_);
    targetWindow_ = nullptr;
}

LRESULT CALLBACK DropTarget::Route(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto route = routes.find(window);
    if (route == routes.end()) return DefWindowProcA(window, message, wParam, lParam);
    DropTarget* const target = route->second;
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
    // One row per item: the window draws once, when they are all in.
    const RedrawHold hold(targetWindow_);
    for (const std::wstring& path : DroppedPaths(drop))
        if (dropCallback_) dropCallback_(path.c_str());
}

void DropTarget::OnNcDestroy() {
    // The handle may later name another window, which must not be touched.
    routes.erase(targetWindow_);
    targetWindow_ = nullptr;
}

void AllowDropMessages(const Text& osName, MessageFilterCall filter) {
    if (!filter || osName.starts_with("Windows XP")) return;
    for (const UINT message : kDropMessages) filter(message, MSGFLT_ADD);
}
