#pragma once
// Holding back window updates that come faster than anyone can follow them.
#include <windows.h>

#include <optional>
#include <utility>

// The first update goes out at once, then at most one every 50 ms; the one
// held back last is shown when the work ends, so the final value is exactly
// the last one offered. Under Wine a caption costs ~2.5 ms with our skin on
// the translucent window and a progress repaint ~1 ms, more than the file
// they report; 20 changes a second still read as continuous.
class UpdatePace {
public:
    static constexpr ULONGLONG kIntervalMs = 50;

    // True when an update offered at `now` (milliseconds) is to be shown.
    bool Offer(ULONGLONG now);
    bool Offer() { return Offer(GetTickCount64()); }
    // True once when the last offer was held back: show its value now.
    bool TakeHeldBack() { return std::exchange(heldBack_, false); }

private:
    std::optional<ULONGLONG> lastShown_;
    bool heldBack_ = false;
};
