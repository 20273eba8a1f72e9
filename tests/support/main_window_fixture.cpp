/*
 * Gives each test a fresh configuration store in its own documents folder and a main window built
 * from wiring_. The queue is drained after creating and after destroying the window, so no message
 * from one test reaches the next. The store is released last, after the window is gone.
 */
#include "tests/support/main_window_fixture.h"

#include "app/commands.h"
#include "stores/config_store.h"
#include "windows/main_window.h"

MainWindowTest::MainWindowTest() : wiring_{MenuCommands()} {}

void MainWindowTest::SetUp() {
    wchar_t exePath[MAX_PATH];
    GetModuleFileNameW(nullptr, exePath, MAX_PATH);
    BuildConfigStore(documents_.Path(), exePath);
    window_ = CreateMainWindow(GetModuleHandleA(nullptr), wiring_);
    ASSERT_NE(window_, nullptr);
    DrainMessages();
}

void MainWindowTest::TearDown() {
    if (IsWindow(window_)) DestroyWindow(window_);
    DrainMessages();
    ReleaseConfigStore();
}

void MainWindowTest::DrainMessages() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}
