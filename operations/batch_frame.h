#pragma once
// The frame each batch operation runs in: busy layout, batch lock, progress, stop requests.
#include <windows.h>

#include <optional>
#include <utility>

#include "toolkit/text.h"

// The frame every batch operation runs in. While it lives the batch and list
// menu items are disabled and a close request waits; optionally the list
// moves down to uncover the progress bar. On leaving, the list goes back to
// the top (moved or not) and the batch ends, which closes the window if that
// was asked meanwhile.
class BatchFrame {
public:
    explicit BatchFrame(bool busyLayout);
    ~BatchFrame();
    BatchFrame(const BatchFrame&) = delete;
    BatchFrame& operator=(const BatchFrame&) = delete;

    // Column 1 of `row`, read now; nothing when it is empty (cleared or never
    // set), because an empty directory would stand for the current drive's root.
    static std::optional<Text> RowPath(int row);
    // Progress after `done` of `total` rows, in thousandths.
    static void Step(int done, int total);
    // True once a close was asked: the operation ends after the item it is on.
    static bool ShouldStop();
};

// Window updates offered faster than anyone can read them are held back: the
// first goes out at once, then at most one every 15 ms, and the one held
// back last is shown when the work ends, so the final text is exactly the
// last one offered. Under Wine a caption costs ~0.4 ms (the frame is
// redrawn), more than the move it reports.
class UpdatePace {
public:
    static constexpr ULONGLONG kIntervalMs = 15;

    // True when an update offered at `now` (milliseconds) is to be shown.
    bool Offer(ULONGLONG now);
    bool Offer() { return Offer(GetTickCount64()); }
    // True once when the last offer was held back: show its value now.
    bool TakeHeldBack() { return std::exchange(heldBack_, false); }

private:
    std::optional<ULONGLONG> lastShown_;
    bool heldBack_ = false;
};

// (done / total) x 1000 in double precision, truncated toward zero; 0 when total is not positive.
int ProgressPosition(int done, int total);
