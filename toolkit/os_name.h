#pragma once
// The display name of the running Windows version, such as "Windows 7".
#include <windows.h>

#include "toolkit/text.h"

// What the platform reports about its version, gathered before a name is chosen.
struct OsVersionFacts {
    bool queried = false;  // every version call was there and answered
    int major = 0;
    int minor = 0;
    BYTE productType = 0;   // VER_NT_WORKSTATION, VER_NT_SERVER, ...
    WORD suiteMask = 0;     // VER_SUITE_* bits
    WORD architecture = 0;  // PROCESSOR_ARCHITECTURE_*
    bool serverR2 = false;  // the SM_SERVERR2 metric is non-zero
    DWORD edition = 0;      // RtlGetProductInfo's product type; asked from version 6 on
    Text productName;       // the registry's "ProductName", empty when unreadable
};

// Gathers the facts from the platform; a missing call leaves `queried` false.
OsVersionFacts GatherOsVersionFacts();

// The name for `facts`; empty for a failed query or a version without a name.
// `major` and `minor` are written only when the query succeeded.
Text ChooseOsName(const OsVersionFacts& facts, int& major, int& minor);

// The running system's name; `major` and `minor` as ChooseOsName writes them.
Text GetOsName(int& major, int& minor);
