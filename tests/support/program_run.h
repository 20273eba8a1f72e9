#pragma once
// Starting a copy of the program as the user does, and finding its windows.
#include <windows.h>

#include <string>

#include "toolkit/text.h"

// A started program, ended (forcibly, if it still runs) when the object goes.
class StartedProgram {
public:
    StartedProgram(const std::wstring& program, const Text& workingDirectory);
    ~StartedProgram();
    StartedProgram(const StartedProgram&) = delete;
    StartedProgram& operator=(const StartedProgram&) = delete;

    bool Started() const { return process_.hProcess != nullptr; }
    // Its first top-level window of `className` (null: any) captioned `caption`
    // (null: any), waiting while it starts; null when it ends first or never shows one.
    HWND WaitForWindow(const char* className, const char* caption) const;
    // Its exit code once it has ended; 99 when it still runs after 30 s.
    DWORD WaitForExit() const;
    // Its visible top-level windows.
    int VisibleWindowCount() const;

private:
    PROCESS_INFORMATION process_{};
};

// Starts `program` in `workingDirectory`, closes its main window, returns its exit code (99: it hung or never showed).
DWORD RunOnceAndClose(const std::wstring& program, const Text& workingDirectory);
