// Starting a copy of the program as the user does, and finding its windows.
#include "tests/support/program_run.h"

#include "toolkit/paths.h"

namespace {

// The search state for EnumWindows. A null className or caption matches any window. found keeps
// the first match in enumeration order, and visible counts every visible match.
struct WindowQuery {
    DWORD process;
    const char* className;
    const char* caption;
    HWND found = nullptr;
    int visible = 0;
};

bool Matches(HWND window, const WindowQuery& query) {
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != query.process) return false;
    char text[256] = {};
    // Class names are compared without regard to case, captions exactly. A name longer than the
    // buffer is cut before the comparison.
    if (query.className && (!GetClassNameA(window, text, sizeof(text)) || lstrcmpiA(text, query.className) != 0))
        return false;
    return !query.caption || (GetWindowTextA(window, text, sizeof(text)) && lstrcmpA(text, query.caption) == 0);
}

BOOL CALLBACK Visit(HWND window, LPARAM parameter) {
    auto& query = *reinterpret_cast<WindowQuery*>(parameter);
    if (!Matches(window, query)) return TRUE;
    if (IsWindowVisible(window)) ++query.visible;
    if (!query.found) query.found = window;
    // Enumeration always continues, so visible counts every matching window, not only those up to
    // the first.
    return TRUE;
}

}  // namespace

StartedProgram::StartedProgram(const std::wstring& program, const Text& workingDirectory) {
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    // The quoted program path is the whole command line. CreateProcessW may write into that
    // buffer, which is why it is a mutable string.
    std::wstring commandLine = L"\"" + program + L"\"";
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        ToWideString(workingDirectory).c_str(), &startup, &process_))
        process_ = {};
}

StartedProgram::~StartedProgram() {
    if (!Started()) return;
    // A program still running is ended with exit code 99 and given up to 30 s to finish before its
    // handles are closed.
    if (WaitForSingleObject(process_.hProcess, 0) != WAIT_OBJECT_0) {
        TerminateProcess(process_.hProcess, 99);
        WaitForSingleObject(process_.hProcess, 30000);
    }
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
}

HWND StartedProgram::WaitForWindow(const char* className, const char* caption) const {
    if (!Started()) return nullptr;
    // WaitForInputIdle lets startup settle first. The windows are then polled every 50 ms, with
    // the wait on the process as the pause, so a program that exits ends the search at once.
    WaitForInputIdle(process_.hProcess, 10000);
    for (int attempt = 0; attempt < 600; ++attempt) {  // up to 30 s on a loaded machine
        WindowQuery query{process_.dwProcessId, className, caption};
        EnumWindows(Visit, reinterpret_cast<LPARAM>(&query));
        if (query.found) return query.found;
        if (WaitForSingleObject(process_.hProcess, 50) == WAIT_OBJECT_0) return nullptr;  // it ended instead
    }
    return nullptr;
}

DWORD StartedProgram::WaitForExit() const {
    // 99 also stands for a program that never started or that still runs after 30 s.
    DWORD exitCode = 99;
    if (Started() && WaitForSingleObject(process_.hProcess, 30000) == WAIT_OBJECT_0)
        GetExitCodeProcess(process_.hProcess, &exitCode);
    return exitCode;
}

int StartedProgram::VisibleWindowCount() const {
    WindowQuery query{process_.dwProcessId, nullptr, nullptr};
    EnumWindows(Visit, reinterpret_cast<LPARAM>(&query));
    return query.visible;
}

// The window is found by its class and caption. WM_CLOSE is posted, not sent, so the program
// closes through its own message loop while this waits for its exit code. If the program outlives
// that wait, the StartedProgram's destructor ends it.
DWORD RunOnceAndClose(const std::wstring& program, const Text& workingDirectory) {
    const StartedProgram started(program, workingDirectory);
    const HWND window = started.WaitForWindow("SorvaneMainWindow", "Sorvane");
    if (!window) return 99;
    PostMessageA(window, WM_CLOSE, 0, 0);
    return started.WaitForExit();
}
