#pragma once
// Folders and files dropped onto a window, handed on one path at a time.
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include "toolkit/text.h"

// Makes one window accept dropped files: takes over its window procedure to
// see the drop, hands each dropped path to a callback (whole, never an empty
// one, and never one that Windows would read as another: see DroppedPaths)
// and passes every other message on to the procedure it replaced.
class DropTarget {
public:
    using Callback = void (*)(const wchar_t* path);

    DropTarget() = default;
    ~DropTarget() { Unregister(); }
    // One object per window: a copy would hand the window back while this one still routes it.
    DropTarget(const DropTarget&) = delete;
    DropTarget& operator=(const DropTarget&) = delete;

    void Register(HWND window, Callback callback);
    void Unregister();
    LRESULT WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

private:
    static LRESULT CALLBACK Route(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void OnDropFiles(HDROP drop) const;
    void OnNcDestroy();

    HWND targetWindow_ = nullptr;
    WNDPROC previousProcedure_ = nullptr;
    Callback dropCallback_ = nullptr;
};

// ChangeWindowMessageFilter's shape; null where the system lacks it.
using MessageFilterCall = BOOL(WINAPI*)(UINT message, DWORD action);

// Lets the messages a drop needs in from processes of lower privilege
// through `filter`: not on Windows XP, which has no such filter, and not
// when `filter` is null.
void AllowDropMessages(const Text& osName, MessageFilterCall filter);
