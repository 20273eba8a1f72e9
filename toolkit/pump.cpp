// The one place the thread's messages are dispatched while a walk or a batch runs.
#include "toolkit/pump.h"

#include <windows.h>

#include <cstdint>

#include "toolkit/handle.h"

namespace {
// Posted, sent, input, timer and paint messages all wake the wait.
constexpr DWORD kWakeMask = 0xFF;
}  // namespace

bool PumpMessages() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // Taken from the loop that owns it: hand it back, or the program
            // would outlive its window.
            PostQuitMessage(static_cast<int>(message.wParam));
            return false;
        }
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return true;
}

bool PumpMessagesAtPace() {
    static ULONGLONG lastDispatch = 0;
    const ULONGLONG now = GetTickCount64();
    if (now - lastDispatch < kPumpIntervalMs) return false;
    PumpMessages();
    lastDispatch = now;
    return true;
}

bool DelayPumping(int milliseconds) {
    // Relative due times are negative, in 100-nanosecond steps.
    LARGE_INTEGER dueTime;
    dueTime.QuadPart = static_cast<std::int64_t>(-(static_cast<double>(milliseconds) * 10000.0));
    const KernelHandle timer(CreateWaitableTimerA(nullptr, FALSE, nullptr));
    // Without an armed timer the wait below would never end.
    if (!timer || !SetWaitableTimer(timer.get(), &dueTime, 0, nullptr, nullptr, FALSE)) return true;
    const HANDLE handle = timer.get();
    for (;;) {
        const DWORD result = MsgWaitForMultipleObjects(1, &handle, FALSE, INFINITE, kWakeMask);
        if (result == WAIT_OBJECT_0 || result == WAIT_FAILED) break;
        if (!PumpMessages()) {
            // The quit message put back counts as new input: waiting on the
            // queue again would spin until the timer fires.
            WaitForSingleObject(handle, INFINITE);
            break;
        }
    }
    return true;
}

bool KeepGoing(const StopCheck& stop) {
    PumpMessagesAtPace();
    return !(stop && stop());
}
