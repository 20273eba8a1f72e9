/*
 * Tests ChooseOsName, which maps an OsVersionFacts record to a display name and copies the version
 * numbers out only when the query succeeded. It is run over a table of versions, product types,
 * suites and edition codes. A second test checks that GatherOsVersionFacts and GetOsName match the
 * same facts read through separate platform calls. The With* and OnAmd64 helpers take the record
 * by value and return a changed copy, so cases are built by nesting them. An unnamed version gives
 * an empty name, while an unknown edition from version 6 on gives the failure text ending in the
 * version numbers.
 */
#include "toolkit/os_name.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace {

constexpr BYTE kWorkstation = VER_NT_WORKSTATION;
constexpr BYTE kServer = VER_NT_SERVER;
constexpr BYTE kDomainController = VER_NT_DOMAIN_CONTROLLER;
// One of the known editions listed in Editions; kUnlisted is in the unknown list there.
constexpr DWORD kProfessional = 48;
constexpr DWORD kUnlisted = 101;
// A negative sentinel no case uses as a version, so the test can tell whether the out-parameters
// were written.
constexpr int kUntouched = -7;

struct NameCase {
    std::string name;
    OsVersionFacts facts;
    Text expected;
};
void PrintTo(const NameCase& c, std::ostream* out) { *out << c.name; }

// Marks the query as done; suite mask, architecture, R2 metric and product name keep the record's
// defaults unless a helper sets them.
OsVersionFacts Facts(int major, int minor, BYTE productType, DWORD edition = kProfessional) {
    OsVersionFacts facts;
    facts.queried = true;
    facts.major = major;
    facts.minor = minor;
    facts.productType = productType;
    facts.edition = edition;
    return facts;
}

OsVersionFacts WithSuite(OsVersionFacts facts, WORD suiteMask) {
    facts.suiteMask = suiteMask;
    return facts;
}

OsVersionFacts OnAmd64(OsVersionFacts facts) {
    facts.architecture = PROCESSOR_ARCHITECTURE_AMD64;
    return facts;
}

OsVersionFacts WithR2Metric(OsVersionFacts facts) {
    facts.serverR2 = true;
    return facts;
}

OsVersionFacts WithProductName(OsVersionFacts facts, const Text& name) {
    facts.productName = name;
    return facts;
}

std::vector<NameCase> NamedVersions() {
    OsVersionFacts failed = Facts(6, 1, kWorkstation);
    // Version numbers are present but the query failed: the name must be empty and major and minor
    // left untouched.
    failed.queried = false;
    // 10.0 workstations are "Windows 10" whatever the registry says, while 10.0 servers and domain
    // controllers take the registry name as it stands, empty if there is none. At 6.x the product
    // type picks the client or the server name. At 5.2 the R2 metric wins over the suite bits,
    // storage server wins over home server, and an AMD64 workstation is XP x64. The trailing ", "
    // in the 2003 names is part of the expected text.
    return {
        {"FailedQuery", failed, ""},
        {"Windows10Workstation", Facts(10, 0, kWorkstation), "Windows 10"},
        {"Windows10WorkstationOfAnyKnownEdition", Facts(10, 0, kWorkstation, 121), "Windows 10"},
        {"Windows10ServerTakesTheRegistryName",
         WithProductName(Facts(10, 0, kServer, 7), "Windows Server 2022 Standard"), "Windows Server 2022 Standard"},
        {"Windows10DomainControllerTakesTheRegistryName",
         WithProductName(Facts(10, 0, kDomainController, 8), "Windows Server 2019 Datacenter"),
         "Windows Server 2019 Datacenter"},
        {"Windows10ServerWithoutRegistryName", Facts(10, 0, kServer, 7), ""},
        {"Windows10WorkstationIgnoresTheRegistryName", WithProductName(Facts(10, 0, kWorkstation), "Windows 11 Pro"),
         "Windows 10"},
        {"Windows10UnlistedEdition", Facts(10, 0, kWorkstation, kUnlisted), "获取失败，请检查版本:10.0"},
        {"WindowsVista", Facts(6, 0, kWorkstation), "Windows Vista"},
        {"WindowsServer2008", Facts(6, 0, kServer), "Windows Server 2008"},
        {"Windows7", Facts(6, 1, kWorkstation), "Windows 7"},
        {"WindowsServer2008R2", Facts(6, 1, kDomainController), "Windows Server 2008 R2"},
        {"Windows8", Facts(6, 2, kWorkstation), "Windows 8"},
        {"WindowsServer2012", Facts(6, 2, kServer), "Windows Server 2012"},
        {"Windows8Point1", Facts(6, 3, kWorkstation), "Windows 8.1"},
        {"WindowsServer2012R2", Facts(6, 3, kServer), "Windows Server 2012 R2"},
        // Below version 6 the edition is never asked, so none is known.
        {"Windows2000", Facts(5, 0, kWorkstation, 0), "Windows 2000"},
        {"WindowsXP", Facts(5, 1, kWorkstation, 0), "Windows XP"},
        {"Server2003R2MetricComesFirst", WithR2Metric(WithSuite(Facts(5, 2, kServer, 0), VER_SUITE_STORAGE_SERVER)),
         "Windows Server 2003 R2, "},
        {"StorageServer2003", WithSuite(Facts(5, 2, kServer, 0), VER_SUITE_STORAGE_SERVER | VER_SUITE_WH_SERVER),
         "Windows Storage Server 2003"},
        {"HomeServer", WithSuite(OnAmd64(Facts(5, 2, kWorkstation, 0)), VER_SUITE_WH_SERVER), "Windows Home Server"},
        {"XPProfessionalX64", OnAmd64(Facts(5, 2, kWorkstation, 0)), "Windows XP Professional x64 Edition"},
        {"Version5Point2WorkstationOn32Bit", Facts(5, 2, kWorkstation, 0), "Windows Server 2003, "},
        {"Server2003OnAmd64", OnAmd64(Facts(5, 2, kServer, 0)), "Windows Server 2003, "},
        {"Windows98", Facts(4, 10, kWorkstation, 0), "Windows 98"},
        {"NT4HasNoName", Facts(4, 0, kWorkstation, 0), ""},
        {"Version6Point4HasNoName", Facts(6, 4, kWorkstation), ""},
        {"Version11Point0HasNoName", Facts(11, 0, kWorkstation), ""},
        {"UnnamedVersionWithUnlistedEdition", Facts(6, 4, kWorkstation, 28), "获取失败，请检查版本:6.4"},
        {"SeventeenPointTwelveFailureText", Facts(17, 12, kServer, 0), "获取失败，请检查版本:17.12"},
    };
}

// From version 6 on, only the known editions keep their name.
std::vector<NameCase> Editions() {
    std::vector<NameCase> cases;
    // Each known edition keeps the 6.1 workstation name.
    for (const DWORD known : std::initializer_list<DWORD>{1, 2, 4, 6, 15, 23, 25, 48, 121})
        cases.push_back({"Edition" + std::to_string(known) + "IsKnown", Facts(6, 1, kWorkstation, known), "Windows 7"});
    // 0 plus the immediate neighbours of known codes (24 and 26 around 25, 47 and 49 around 48,
    // 120 and 122 around 121) must all give the failure text, pinning the list exactly.
    for (const DWORD unknown : std::initializer_list<DWORD>{0, 5, 24, 26, 28, 47, 49, 101, 120, 122, 0xABCDABCD})
        cases.push_back({"Edition" + std::to_string(unknown) + "IsUnknown", Facts(6, 1, kWorkstation, unknown),
                         "获取失败，请检查版本:6.1"});
    return cases;
}

std::vector<NameCase> AllCases() {
    std::vector<NameCase> cases = NamedVersions();
    // Appended after the named versions; all names differ, as gtest requires.
    for (NameCase& edition : Editions()) cases.push_back(std::move(edition));
    return cases;
}

class ChooseOsNameTable : public testing::TestWithParam<NameCase> {};

TEST_P(ChooseOsNameTable, NamesTheVersionAndHandsBackItsNumbers) {
    const NameCase& c = GetParam();
    int major = kUntouched;
    int minor = kUntouched;
    EXPECT_EQ(ChooseOsName(c.facts, major, minor), c.expected);
    // The numbers are copied out only for a successful query; otherwise the sentinel must remain.
    EXPECT_EQ(major, c.facts.queried ? c.facts.major : kUntouched);
    EXPECT_EQ(minor, c.facts.queried ? c.facts.minor : kUntouched);
}

// Case names are letters and digits only, so they serve as test names unchanged.
INSTANTIATE_TEST_SUITE_P(Versions, ChooseOsNameTable, testing::ValuesIn(AllCases()),
                         [](const testing::TestParamInfo<NameCase>& info) { return info.param.name; });

// The same facts asked through other calls than the gathering uses.
OsVersionFacts FactsAskedElsewhere() {
    OsVersionFacts facts;
    using GetVersionCall = LONG(WINAPI*)(OSVERSIONINFOEXW*);
    // RtlGetVersion is looked up at run time in ntdll; casting through a plain function pointer
    // first avoids compilers' warning about casting between unrelated function types.
    const auto getVersion = reinterpret_cast<GetVersionCall>(
        reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "RtlGetVersion")));
    OSVERSIONINFOEXW version{};
    // The size field must be set before the call so the extended structure is filled.
    version.dwOSVersionInfoSize = sizeof(version);
    // A missing function or a nonzero status leaves queried false, which the test below turns into
    // a failure.
    if (!getVersion || getVersion(&version) != 0) return facts;
    facts.queried = true;
    facts.major = static_cast<int>(version.dwMajorVersion);
    facts.minor = static_cast<int>(version.dwMinorVersion);
    facts.productType = version.wProductType;
    facts.suiteMask = version.wSuiteMask;
    SYSTEM_INFO system{};
    // The native call reports the machine's architecture even to a 32-bit process running under
    // WOW64.
    GetNativeSystemInfo(&system);
    facts.architecture = system.wProcessorArchitecture;
    facts.serverR2 = GetSystemMetrics(SM_SERVERR2) != 0;
    // The edition is asked only from version 6 on, matching the table's version 5 cases, which
    // carry edition 0.
    if (facts.major >= 6) GetProductInfo(version.dwMajorVersion, version.dwMinorVersion, 0, 0, &facts.edition);
    char name[256] = {};
    DWORD size = sizeof(name);
    // Only a string value is accepted; on any failure the product name keeps its default.
    if (RegGetValueA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", "ProductName",
                     RRF_RT_REG_SZ, nullptr, name, &size) == ERROR_SUCCESS)
        facts.productName = name;
    return facts;
}

// Wine 8 reports 6.1, a workstation, edition 28 (not a known one), AMD64 and
// "Microsoft Windows 7": the name is then the failure text for 6.1.
TEST(GetOsName, NamesTheRunningSystemFromWhatItReports) {
    const OsVersionFacts reported = FactsAskedElsewhere();
    // Without independent facts there is nothing to compare against, so the test stops here.
    ASSERT_TRUE(reported.queried);
    const OsVersionFacts gathered = GatherOsVersionFacts();
    EXPECT_TRUE(gathered.queried);
    EXPECT_EQ(gathered.major, reported.major);
    EXPECT_EQ(gathered.minor, reported.minor);
    EXPECT_EQ(gathered.productType, reported.productType);
    EXPECT_EQ(gathered.suiteMask, reported.suiteMask);
    EXPECT_EQ(gathered.architecture, reported.architecture);
    EXPECT_EQ(gathered.serverR2, reported.serverR2);
    EXPECT_EQ(gathered.edition, reported.edition);
    EXPECT_EQ(gathered.productName, reported.productName);

    int major = kUntouched;
    int minor = kUntouched;
    int expectedMajor = kUntouched;
    int expectedMinor = kUntouched;
    const Text name = GetOsName(major, minor);
    // GetOsName on the live system must give what ChooseOsName gives for independently read facts.
    EXPECT_EQ(name, ChooseOsName(reported, expectedMajor, expectedMinor));
    EXPECT_EQ(major, reported.major);
    EXPECT_EQ(minor, reported.minor);
    // Stores the observed facts in the test report, so a run on an unexpected system shows what it
    // met.
    RecordProperty("facts", std::to_string(reported.major) + "." + std::to_string(reported.minor) + " type " +
                                std::to_string(reported.productType) + " edition " + std::to_string(reported.edition) +
                                " arch " + std::to_string(reported.architecture) + " product name '" +
                                reported.productName + "'");
}

}  // namespace
