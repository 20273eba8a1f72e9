#pragma once
// Listing the files beneath a directory, and pumping the thread's messages meanwhile.
#include "toolkit/text.h"

// Asked after messages were dispatched: true ends the walk early.
using StopCheck = bool (*)();

// Lists the files under `directory` matching the "|"-separated `patterns`.
// Non-recursive calls empty `results` first; recursive ones append.
// Messages are dispatched as it goes; once `stop` answers true the walk
// ends with what it has. Returns the number of entries in `results`.
int EnumerateFiles(const Text& directory, const Text& patterns, TextArray& results, bool withPath = false,
                   bool recursive = false, StopCheck stop = nullptr);

// Dispatches every pending message of the thread. A quit message taken from
// the queue is posted again, so the program still ends.
void PumpMessages();
// PumpMessages, but only when a few milliseconds have passed since this last
// dispatched: a look at an empty queue costs more than a file of a walk.
// True when it dispatched.
bool PumpMessagesAtPace();
