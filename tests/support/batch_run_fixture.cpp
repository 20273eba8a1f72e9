// A live main window whose caption, progress bar and list moves are recorded while a batch runs.
#include "tests/support/batch_run_fixture.h"

#include <commctrl.h>

#include "tests/support/text_paths.h"
#include "toolkit/enumerate.h"

// All three subclasses use id 1 with this fixture as reference data; TearDown removes them with
// the same procedure and id.
void BatchRunTest::SetUp() {
    MainWindowTest::SetUp();
    SetWindowSubclass(window_, &RecordChange, 1, reinterpret_cast<DWORD_PTR>(this));
    SetWindowSubclass(ProgressBarHandle(), &RecordChange, 1, reinterpret_cast<DWORD_PTR>(this));
    SetWindowSubclass(DirectoryListHandle(), &RecordListMove, 1, reinterpret_cast<DWORD_PTR>(this));
}

void BatchRunTest::TearDown() {
    // Skipped once the main window no longer exists.
    if (IsWindow(window_)) {
        RemoveWindowSubclass(window_, &RecordChange, 1);
        RemoveWindowSubclass(ProgressBarHandle(), &RecordChange, 1);
        RemoveWindowSubclass(DirectoryListHandle(), &RecordListMove, 1);
    }
    MainWindowTest::TearDown();
}

Text BatchRunTest::Caption(HWND window) {
    char text[256] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

LRESULT CALLBACK BatchRunTest::RecordChange(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                            DWORD_PTR self) {
    // Passed on first, so the new caption or position is already in place when it is recorded and
    // when the hook runs.
    const LRESULT result = DefSubclassProc(window, message, wParam, lParam);
    auto* test = reinterpret_cast<BatchRunTest*>(self);
    const std::function<void()>* hook = nullptr;
    if (message == WM_SETTEXT && window == test->window_) {
        test->captions_.push_back(Caption(window));
        hook = &test->onCaption_;
    } else if (message == PBM_SETPOS && window == ProgressBarHandle()) {
        test->positions_.push_back(int(wParam));
        hook = &test->onProgress_;
    }
    if (hook && *hook) (*hook)();
    return result;
}

LRESULT CALLBACK BatchRunTest::RecordListMove(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                              DWORD_PTR self) {
    if (message == WM_WINDOWPOSCHANGED) {
        const auto* position = reinterpret_cast<const WINDOWPOS*>(lParam);
        auto& tops = reinterpret_cast<BatchRunTest*>(self)->listTops_;
        // Records only real moves whose top differs from the last one kept: tops 10, 10, 40 give
        // 10, 40.
        if (!(position->flags & SWP_NOMOVE) && (tops.empty() || tops.back() != position->y))
            tops.push_back(position->y);
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

std::map<std::string, Text> Snapshot(const TempDir& root) {
    std::map<std::string, Text> where;
    for (const Text& relative : ListTree(root.Path())) {
        // Keyed by content: two files with equal bytes collide, emplace keeps the first, and the
        // expectation reports the second.
        const auto [slot, fresh] = where.emplace(ReadFileBytes(root / relative), relative);
        EXPECT_TRUE(fresh) << "two files hold the content of " << relative;
    }
    return where;
}

std::vector<Text> WalkOrder(const TempDir& root, const Text& row) {
    TextArray files;
    EnumerateFiles(root / row, "*.*", files, true, true);
    // Removes the root and its separator, so root\a\b.txt becomes a\b.txt.
    for (Text& file : files) file.erase(0, root.Path().size() + 1);
    return files;
}
