/*
 * Answers a shell folder chooser from inside its modal loop by way of a thread timer. The
 * constructor stores the live instance in current_ and starts the timer. Each Tick looks for a
 * visible dialog on this thread and hands it to Answer. Answer selects the folder and presses OK
 * once the tree shows the leaf name, or presses Cancel when the folder is empty or the attempts
 * run out.
 */
#include "tests/support/chooser_answer.h"

#include <commctrl.h>
#include <shlobj.h>

namespace {

constexpr UINT kTickMs = 20;
// The tree may fill in later than the chooser shows: the selection is tried again this many ticks.
constexpr int kAttempts = 100;

// Stops at the first visible window of the standard dialog class #32770 and stores it; any other
// window lets enumeration go on.
BOOL CALLBACK FindChooser(HWND window, LPARAM found) {
    wchar_t className[16] = {};
    GetClassNameW(window, className, 16);
    if (std::wstring(className) != L"#32770" || !IsWindowVisible(window)) return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

// Text of the tree item the chooser has selected.
std::wstring SelectedItem(HWND chooser) {
    const HWND tree = FindWindowExW(chooser, nullptr, L"SysTreeView32", nullptr);
    wchar_t text[MAX_PATH] = {};
    TVITEMW item{};
    item.mask = TVIF_TEXT;
    item.hItem = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
    item.pszText = text;
    item.cchTextMax = MAX_PATH;
    // No caret item or a failed read gives an empty text.
    if (!item.hItem || !SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item))) return {};
    return text;
}

}  // namespace

ChooserAnswer::ChooserAnswer(const std::wstring& folder, std::function<void(HWND chooser)> onSight)
    : folder_(folder), leaf_(folder.substr(folder.rfind(L'\\') + 1)), onSight_(std::move(onSight)) {
    // A thread timer carries no data, so Tick reaches the instance only through this static.
    current_ = this;
    timer_ = SetTimer(nullptr, 0, kTickMs, Tick);
}

ChooserAnswer::~ChooserAnswer() {
    KillTimer(nullptr, timer_);
    current_ = nullptr;
}

void CALLBACK ChooserAnswer::Tick(HWND, UINT, UINT_PTR, DWORD) {
    ChooserAnswer* const self = current_;
    if (!self || self->answered_) return;
    HWND chooser = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindChooser, reinterpret_cast<LPARAM>(&chooser));
    if (chooser) self->Answer(chooser);
}

void ChooserAnswer::Answer(HWND chooser) {
    // onSight runs only on the first attempt.
    if (++attempts_ == 1 && onSight_) onSight_(chooser);
    bool ok = false;
    if (!folder_.empty()) {
        SendMessageW(chooser, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(folder_.c_str()));
        selected_ = SelectedItem(chooser);
        ok = selected_ == leaf_;
        // At 20 ms a tick and 100 attempts, selection is retried for about two seconds before
        // Cancel is pressed.
        if (!ok && attempts_ < kAttempts) return;  // again on the next tick
    }
    answered_ = true;
    if (ok) {
        LARGE_INTEGER now{};
        QueryPerformanceCounter(&now);
        pressedAt_ = now.QuadPart;
    }
    // Posted, so Tick returns before the chooser handles the button.
    PostMessageW(chooser, WM_COMMAND, ok ? IDOK : IDCANCEL, 0);
}
