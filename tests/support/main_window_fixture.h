#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include "app/commands.h"
#include "tests/support/list_cells.h"
#include "tests/support/temp_dir.h"
#include "windows/main_window.h"

// A live main window over a configuration store in a temporary documents folder.
class MainWindowTest : public testing::Test {
protected:
    MainWindowTest();
    void SetUp() override;
    void TearDown() override;

    // Dispatches what is queued; drops a quit message so the next test starts clean.
    static void DrainMessages();

    TempDir documents_;
    // What the window is created with: the menu alone, unless a suite sets more before SetUp.
    MainWindowWiring wiring_;
    HWND window_ = nullptr;
};
