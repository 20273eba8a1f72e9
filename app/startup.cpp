// Start-up: the process's directory, the configuration store, the main window and its loop.
#include "app/startup.h"

#include <commctrl.h>
#include <ole2.h>
#include <shlobj.h>
#include <windows.h>

#include <cstdlib>
#include <memory>

#include "app/commands.h"
#include "app/executable.h"
#include "app/skin.h"
#include "sources/drop_target.h"
#include "stores/config_store.h"
#include "toolkit/paths.h"
#include "windows/main_window.h"

namespace {

std::unique_ptr<DropTarget> dropTarget;

// COM for the shell's folder chooser and drag-and-drop, for as long as the loop runs.
class OleSession {
public:
    OleSession() : initialized_(SUCCEEDED(OleInitialize(nullptr))) {}
    ~OleSession() {
        if (initialized_) OleUninitialize();
    }
    OleSession(const OleSession&) = delete;
    OleSession& operator=(const OleSession&) = delete;

private:
    bool initialized_;
};

// Runs once when the process ends, after the loop: the windows are gone by then.
void ReleaseProcessValues() {
    ReleaseConfigStore();
    DestroyDropTarget();
}

// Every dropped path becomes a row, a file's just like a folder's.
void AddDroppedRow(const wchar_t* path) { AddDirectoryRow(path); }

// The main window's creation work, run once its list exists.
void OnMainWindowCreated(HWND /*window*/, HWND list) {
    RegisterDropTarget(list);
    SelectSkin(8);
}

void RunMessageLoop() {
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

}  // namespace

void CreateDropTarget() { dropTarget = std::make_unique<DropTarget>(); }
void DestroyDropTarget() { dropTarget.reset(); }
void RegisterDropTarget(HWND list) {
    if (dropTarget) dropTarget->Register(list, AddDroppedRow);
}

MainWindowWiring ApplicationWiring() { return {MenuCommands(), OnMainWindowCreated}; }

int RunApplication(HINSTANCE instance) {
    const std::wstring executablePath = ExecutablePath();
    EnterExecutableDirectory(executablePath);
    CreateDropTarget();
    std::atexit(ReleaseProcessValues);

    const INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_LISTVIEW_CLASSES | ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&controls);
    const OleSession ole;

    BuildConfigStore(SpecialFolderText(CSIDL_PERSONAL), executablePath);
    // Without a window there is nothing that could ever end the loop.
    const MainWindowWiring wiring = ApplicationWiring();
    if (CreateMainWindow(instance, wiring)) RunMessageLoop();
    return 0;
}
