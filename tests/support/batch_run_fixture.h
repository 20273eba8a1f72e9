#pragma once
// A live main window whose caption, progress bar and list moves are recorded
// while a batch command runs, and the file-tree views the batch tests compare.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/support/main_window_fixture.h"
#include "tests/support/text_paths.h"
#include "toolkit/text.h"

class BatchRunTest : public MainWindowTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the menu command `command` to its end.
    void RunCommand(UINT command) const { SendMessageA(window_, WM_COMMAND, command, 0); }
    void AddRow(const Text& relative) const { AddDirectoryRow(root_ / relative); }

    static Text Caption(HWND window);

    TempDir root_;
    std::vector<Text> captions_;
    std::vector<int> positions_;
    std::vector<int> listTops_;
    // Run inside the command, right after a caption is shown / a position is set.
    std::function<void()> onCaption_;
    std::function<void()> onProgress_;

private:
    // The caption of the main window and the position of the progress bar.
    static LRESULT CALLBACK RecordChange(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                         DWORD_PTR self);
    static LRESULT CALLBACK RecordListMove(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                           DWORD_PTR self);
};

// Content -> path relative to the root, for every file: each fixture file has
// distinct content, so this shows where each one went and that none was lost.
std::map<std::string, Text> Snapshot(const TempDir& root);
// The order in which the walk meets the files of a row, relative to `root`.
std::vector<Text> WalkOrder(const TempDir& root, const Text& row);
