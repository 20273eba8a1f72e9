#pragma once
// Answers the shell's folder chooser the way a user would, for tests and the benchmark.
#include <windows.h>

#include <functional>
#include <string>

// Answers the next folder chooser this thread opens: selects `folder` and
// presses OK, or presses Cancel when `folder` is empty or never gets
// selected. A thread timer finds the chooser from inside its own modal loop.
class ChooserAnswer {
public:
    // `onSight` sees the chooser once, when it is first found.
    explicit ChooserAnswer(const std::wstring& folder, std::function<void(HWND chooser)> onSight = {});
    ~ChooserAnswer();
    ChooserAnswer(const ChooserAnswer&) = delete;
    ChooserAnswer& operator=(const ChooserAnswer&) = delete;

    bool Answered() const { return answered_; }
    // The text of the item the chooser had selected when it was answered.
    const std::wstring& Selected() const { return selected_; }
    // The performance counter when OK was pressed; 0 when it was not.
    LONGLONG PressedAt() const { return pressedAt_; }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD);
    void Answer(HWND chooser);

    static inline ChooserAnswer* current_ = nullptr;
    std::wstring folder_, leaf_;
    std::function<void(HWND)> onSight_;
    UINT_PTR timer_ = 0;
    int attempts_ = 0;
    bool answered_ = false;
    std::wstring selected_;
    LONGLONG pressedAt_ = 0;
};
