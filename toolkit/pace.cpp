// Holding back window updates that come faster than anyone can follow them.
#include "toolkit/pace.h"

bool UpdatePace::Offer(ULONGLONG now) {
    heldBack_ = lastShown_ && now - *lastShown_ < kIntervalMs;
    if (!heldBack_) lastShown_ = now;
    return !heldBack_;
}
