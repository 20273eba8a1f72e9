// The display name of the running Windows version: the facts gathered, then the name chosen from them.
#include "toolkit/os_name.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "toolkit/handle.h"
#include "toolkit/lookup.h"

namespace {

// A version whose name depends on the product type. For example, 6.1 gives "Windows 7" on a
// workstation and "Windows Server 2008 R2" on anything else.
struct PairedName {
    int major;
    int minor;
    const char* workstation;
    const char* server;
};
constexpr PairedName kPairedNames[] = {
    {6, 0, "Windows Vista", "Windows Server 2008"},
    {6, 1, "Windows 7", "Windows Server 2008 R2"},
    {6, 2, "Windows 8", "Windows Server 2012"},
    {6, 3, "Windows 8.1", "Windows Server 2012 R2"},
};

// A version with one name whatever the product type.
struct PlainName {
    int major;
    int minor;
    const char* name;
};
constexpr PlainName kPlainNames[] = {{5, 0, "Windows 2000"}, {5, 1, "Windows XP"}, {4, 10, "Windows 98"}};

// ChooseOsName consults this only from version 6 on. Any edition outside these values gets the
// failure text instead of a name.
bool IsKnownEdition(DWORD edition) {
    return (edition >= 1 && edition <= 4) || (edition >= 6 && edition <= 23) || edition == 25 || edition == 48 ||
           edition == 121;
}

// Only NameOfVersion calls this, and only for 5.2. The R2 metric is tested before the suite bits,
// so a system reporting both gets the R2 name.
Text ServerOf2003Name(const OsVersionFacts& facts) {
    if (facts.serverR2) return "Windows Server 2003 R2, ";
    if (facts.suiteMask & VER_SUITE_STORAGE_SERVER) return "Windows Storage Server 2003";
    if (facts.suiteMask & VER_SUITE_WH_SERVER) return "Windows Home Server";
    if (facts.productType == VER_NT_WORKSTATION && facts.architecture == PROCESSOR_ARCHITECTURE_AMD64)
        return "Windows XP Professional x64 Edition";
    return "Windows Server 2003, ";
}

// The checks run in a fixed order: 10.0 first, then the paired table, the plain table and 5.2. Any
// other version yields empty text. A 10.0 server gets the registry name, which may itself be
// empty.
Text NameOfVersion(const OsVersionFacts& facts) {
    const bool workstation = facts.productType == VER_NT_WORKSTATION;
    const auto is = [&facts](int major, int minor) { return facts.major == major && facts.minor == minor; };
    if (is(10, 0)) return workstation ? Text("Windows 10") : facts.productName;
    for (const PairedName& entry : kPairedNames)
        if (is(entry.major, entry.minor)) return workstation ? entry.workstation : entry.server;
    for (const PlainName& entry : kPlainNames)
        if (is(entry.major, entry.minor)) return entry.name;
    if (is(5, 2)) return ServerOf2003Name(facts);
    return {};
}

using GetNtVersionNumbersCall = void(WINAPI*)(DWORD* major, DWORD* minor, DWORD* build);
using GetProductInfoCall = BOOLEAN(WINAPI*)(DWORD major, DWORD minor, DWORD servicePackMajor, DWORD servicePackMinor,
                                            DWORD* productType);

// The value is queried twice: once for its type and size, then into a buffer of that size. Any
// failure or non-string type yields empty text.
Text ReadProductName() {
    HKEY opened = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", 0, KEY_READ, &opened) !=
        ERROR_SUCCESS)
        return {};
    const RegistryKey key(opened);
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExA(key.get(), "ProductName", nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ)
        return {};
    Text value(size, '\0');
    if (RegQueryValueExA(key.get(), "ProductName", nullptr, &type, reinterpret_cast<BYTE*>(value.data()), &size) !=
            ERROR_SUCCESS ||
        type != REG_SZ)
        return {};
    // A stored value need not end in a zero, or may hold more than one.
    value.resize(strnlen(value.data(), std::min<size_t>(size, value.size())));
    return value;
}

}  // namespace

// The version numbers come from RtlGetNtVersionNumbers; GetVersionExA supplies only the product
// type and suite mask. Each early return leaves `queried` false and every other field at its
// default.
OsVersionFacts GatherOsVersionFacts() {
    OsVersionFacts facts;
    OSVERSIONINFOEXA version{};
    version.dwOSVersionInfoSize = sizeof(version);
    // GetVersionExA reads dwOSVersionInfoSize to tell which layout it was handed, so the size must
    // be the extended ANSI one.
    static_assert(sizeof(version) == 156);
    if (!GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&version))) return facts;
    const auto getVersionNumbers = LookUpRoutine<GetNtVersionNumbersCall>("ntdll.dll", "RtlGetNtVersionNumbers");
    if (!getVersionNumbers) return facts;
    DWORD major = 0;
    DWORD minor = 0;
    DWORD build = 0;
    getVersionNumbers(&major, &minor, &build);
    if (major >= 6) {
        const auto getProductInfo = LookUpRoutine<GetProductInfoCall>("ntdll.dll", "RtlGetProductInfo");
        if (!getProductInfo) return facts;
        // The result is not checked. If the call writes nothing, `edition` stays 0, which
        // IsKnownEdition rejects.
        getProductInfo(major, minor, 0, 0, &facts.edition);
    }
    SYSTEM_INFO system{};
    GetSystemInfo(&system);

    facts.major = static_cast<int>(major);
    facts.minor = static_cast<int>(minor);
    facts.productType = version.wProductType;
    facts.suiteMask = version.wSuiteMask;
    facts.architecture = system.wProcessorArchitecture;
    facts.serverR2 = GetSystemMetrics(SM_SERVERR2) != 0;
    facts.productName = ReadProductName();
    facts.queried = true;
    return facts;
}

// `major` and `minor` are set before the edition check, so the failure text path sets them too.
// For example, 6.1 with edition 5 returns the failure text ending "6.1".
Text ChooseOsName(const OsVersionFacts& facts, int& major, int& minor) {
    if (!facts.queried) return {};
    major = facts.major;
    minor = facts.minor;
    if (facts.major >= 6 && !IsKnownEdition(facts.edition))
        return "获取失败，请检查版本:" + std::to_string(facts.major) + "." + std::to_string(facts.minor);
    return NameOfVersion(facts);
}

Text GetOsName(int& major, int& minor) { return ChooseOsName(GatherOsVersionFacts(), major, minor); }
