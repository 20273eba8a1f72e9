#pragma once
// Routines looked up by name at run time, for calls that older systems lack.
#include <windows.h>

// The routine `name` of the loaded `module`, or null when either is missing.
template <typename Function>
Function LookUpRoutine(const char* module, const char* name) {
    const HMODULE handle = GetModuleHandleA(module);
    const FARPROC address = handle ? GetProcAddress(handle, name) : nullptr;
    // Through the one pointer type every function pointer converts to without a warning.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(address));
}
