#pragma once
// The one place the thread's messages are dispatched while a walk or a batch runs.
#include <functional>

// Asked after messages may have been dispatched: true ends a walk early.
using StopCheck = std::function<bool()>;

// The longest a walk or a batch goes without dispatching messages: short
// enough that the windows answer at once, long enough that the dispatch
// costs nothing next to the file-system calls (under Wine one look at an
// empty queue costs ~33 us, a wine-server round trip).
constexpr unsigned kPumpIntervalMs = 5;

// Dispatches every pending message of the thread. A quit message taken from
// the queue is posted again and ends the dispatch, so the program still ends.
// False when it met one.
bool PumpMessages();
// PumpMessages, but only when kPumpIntervalMs have passed since this last
// dispatched. True when it dispatched.
bool PumpMessagesAtPace();
// Waits `milliseconds` while dispatching the thread's messages; after a
// quit message it only waits, the quit message staying queued. Always true.
bool DelayPumping(int milliseconds);

// Dispatches at pace, then asks `stop`: false once the caller is to end.
bool KeepGoing(const StopCheck& stop);
