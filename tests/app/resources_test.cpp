// The built program's own resources, read from its file the way Explorer and the
// loader read them: the version, the icon and the manifest.
#include <gtest/gtest.h>
#include <windows.h>
// These need the base types declared first.
#include <shellapi.h>
#include <winver.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/icon_tools.h"
#include "tests/support/temp_dir.h"
#include "windows/resource_ids.h"

namespace {

// Reads a file's whole version resource: it asks for the size first, then fills a buffer of
// exactly that size. An empty vector means the file has no version resource or the read failed,
// and the tests treat that as a failure.
std::vector<char> VersionInfo(const Text& program) {
    DWORD ignored = 0;
    std::vector<char> info(GetFileVersionInfoSizeA(program.c_str(), &ignored));
    if (info.empty() || !GetFileVersionInfoA(program.c_str(), 0, static_cast<DWORD>(info.size()), info.data()))
        return {};
    return info;
}

// A string of the first language the version resource lists; empty when it has none.
std::string VersionString(const std::vector<char>& info, const std::string& key) {
    // One entry of \VarFileInfo\Translation is a language id followed by a code page. Printed as
    // four hex digits each, the pair names the string block. For example, language 0x0409 with
    // code page 0x04b0 gives "040904b0".
    struct Translation {
        WORD language;
        WORD codePage;
    };
    void* translations = nullptr;
    UINT length = 0;
    // If fewer bytes come back than one entry needs, no language is listed and no string block can
    // be named. The function then returns an empty string.
    if (!VerQueryValueA(info.data(), "\\VarFileInfo\\Translation", &translations, &length) ||
        length < sizeof(Translation))
        return {};
    const auto& first = *static_cast<const Translation*>(translations);
    char path[128] = {};
    // The block name and the key are joined into one query path, such as
    // \StringFileInfo\040904b0\ProductName.
    std::snprintf(path, sizeof(path), "\\StringFileInfo\\%04x%04x\\%s", first.language, first.codePage, key.c_str());
    void* value = nullptr;
    if (!VerQueryValueA(info.data(), path, &value, &length) || !value) return {};
    const auto* text = static_cast<const char*>(value);
    // strnlen stops at the first NUL inside the reported length, so a terminator counted in that
    // length never ends up in the returned text.
    return std::string(text, strnlen(text, length));
}

// The program and its skin library carry the same version, each as what it is.
struct ProgramFile {
    // The file name is used twice: to find the built file beside the tests, and as the expected
    // OriginalFilename.
    const char* name;  // built beside the tests
    // This is the expected InternalName, and it also becomes the test's name suffix.
    const char* internalName;
    // VFT_APP or VFT_DLL, compared with dwFileType.
    DWORD type;
};
// Lets gtest print a parameter as its file name in failure messages instead of raw bytes.
void PrintTo(const ProgramFile& file, std::ostream* out) { *out << file.name; }

class ProgramResourcesTest : public testing::TestWithParam<ProgramFile> {};

// The fixed block packs the version into two DWORDs. MS holds major in its high word and minor in
// its low word; LS holds patch high and zero low. MAKELONG takes the low word first, so version
// 1.2.3 gives MS 0x00010002 and LS 0x00030000.
TEST_P(ProgramResourcesTest, FixedVersionIsTheProjectVersionOfItsKind) {
    const std::vector<char> info = VersionInfo(BuiltFilePath(GetParam().name));
    ASSERT_FALSE(info.empty());
    void* value = nullptr;
    UINT length = 0;
    // The root path "\\" yields the VS_FIXEDFILEINFO block. The length check comes before the
    // cast, so a short block is never read past its end.
    ASSERT_TRUE(VerQueryValueA(info.data(), "\\", &value, &length));
    ASSERT_GE(length, sizeof(VS_FIXEDFILEINFO));
    const auto& fixed = *static_cast<const VS_FIXEDFILEINFO*>(value);
    EXPECT_EQ(fixed.dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(fixed.dwFileVersionMS, static_cast<DWORD>(MAKELONG(SORVANE_VERSION_MINOR, SORVANE_VERSION_MAJOR)));
    EXPECT_EQ(fixed.dwFileVersionLS, static_cast<DWORD>(MAKELONG(0, SORVANE_VERSION_PATCH)));
    EXPECT_EQ(fixed.dwProductVersionMS, fixed.dwFileVersionMS);
    EXPECT_EQ(fixed.dwProductVersionLS, fixed.dwFileVersionLS);
    EXPECT_EQ(fixed.dwFileType, GetParam().type);
    EXPECT_EQ(fixed.dwFileOS, static_cast<DWORD>(VOS_NT_WINDOWS32));
}

// Each text is looked up in the first language the resource lists. FileDescription only has to be
// present and non-empty.
TEST_P(ProgramResourcesTest, VersionTextsNameTheProductTheVersionAndThisFile) {
    const ProgramFile& file = GetParam();
    const std::vector<char> info = VersionInfo(BuiltFilePath(file.name));
    ASSERT_FALSE(info.empty());
    const struct {
        const char* key;
        std::string expected;
    } texts[] = {
        {"ProductName", "Sorvane"},          {"FileVersion", SORVANE_VERSION},
        {"ProductVersion", SORVANE_VERSION}, {"OriginalFilename", file.name},
        {"InternalName", file.internalName}, {"LegalCopyright", "Copyright (C) 2026 Sorvane developers"},
    };
    for (const auto& [key, expected] : texts) EXPECT_EQ(VersionString(info, key), expected) << key;
    EXPECT_NE(VersionString(info, "FileDescription"), "");
}

INSTANTIATE_TEST_SUITE_P(Files, ProgramResourcesTest,
                         testing::Values(ProgramFile{"Sorvane.exe", "Sorvane", VFT_APP},
                                         ProgramFile{"SkinH_EL.dll", "SkinH_EL", VFT_DLL}),
                         [](const testing::TestParamInfo<ProgramFile>& info) {
                             // Test names come from internalName rather than the file name,
                             // because gtest parameter names may not contain the dot that file
                             // names have.
                             return std::string(info.param.internalName);
                         });

// The program file mapped as data, as Explorer reads it: nothing of it runs.
class ProgramFileTest : public testing::Test {
protected:
    void SetUp() override {
        // A data-file load maps the resources without running the program's code. GetLastError is
        // streamed into the failure message.
        module_ = LoadLibraryExA(BuiltProgramPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(module_, nullptr) << GetLastError();
    }
    void TearDown() override {
        // SetUp's assertion can return with module_ still null, so it is released only when the
        // load succeeded.
        if (module_) FreeLibrary(module_);
    }

    // Returns a copy of the resource's bytes, or an empty string if finding, loading or locking
    // fails. Because it is a copy, it stays valid after TearDown frees the module.
    std::string Resource(LPCSTR name, LPCSTR type) const {
        const HRSRC found = FindResourceA(module_, name, type);
        const HGLOBAL loaded = found ? LoadResource(module_, found) : nullptr;
        const auto* bytes = loaded ? static_cast<const char*>(LockResource(loaded)) : nullptr;
        return bytes ? std::string(bytes, SizeofResource(module_, found)) : std::string();
    }

    HMODULE module_ = nullptr;
};

#pragma pack(push, 2)
// Mirrors one directory entry of an RT_GROUP_ICON resource. Packing to 2 keeps it at
// 1+1+1+1+2+2+4+2 = 14 bytes, matching the resource layout; default alignment would pad it to 16.
struct IconGroupEntry {
    BYTE width;  // 0 stands for 256
    BYTE height;
    BYTE colourCount;
    BYTE reserved;
    WORD planes;
    WORD bitCount;
    DWORD bytes;
    WORD id;
};
// The six-byte group header. The test requires its type field to be 1, which marks icons.
struct IconGroupHeader {
    WORD reserved;
    WORD type;
    WORD count;
};
#pragma pack(pop)

TEST_F(ProgramFileTest, IconGroupHoldsFourSizesThatEachDrawAtTheirSize) {
    const std::string group = Resource(MAKEINTRESOURCEA(IDI_SORVANE), RT_GROUP_ICON);
    ASSERT_GE(group.size(), sizeof(IconGroupHeader));
    IconGroupHeader header{};
    std::memcpy(&header, group.data(), sizeof(header));
    EXPECT_EQ(header.type, 1);
    // The size must be exact: 6 header bytes plus 14 per entry, so four entries give 62 bytes. Any
    // stray or missing bytes fail here, before any entry is read.
    ASSERT_EQ(group.size(), sizeof(header) + header.count * sizeof(IconGroupEntry));

    std::vector<int> sides;
    for (WORD i = 0; i < header.count; ++i) {
        IconGroupEntry entry{};
        // Each entry is copied out rather than cast in place, since the string's data has no
        // alignment guarantee for the WORD and DWORD fields.
        std::memcpy(&entry, group.data() + sizeof(header) + i * sizeof(entry), sizeof(entry));
        const int side = entry.width == 0 ? 256 : entry.width;
        SCOPED_TRACE(side);
        sides.push_back(side);
        EXPECT_EQ(entry.bitCount, 32);
        std::string image = Resource(MAKEINTRESOURCEA(entry.id), RT_ICON);
        ASSERT_EQ(image.size(), entry.bytes);
        // Each image is created at its own side length, so IconWidth shows that it draws at that
        // size rather than being scaled from another.
        const HICON icon = CreateIconFromResourceEx(reinterpret_cast<BYTE*>(image.data()),
                                                    static_cast<DWORD>(image.size()), TRUE, 0x00030000, side, side, 0);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(IconWidth(icon), side);
        DestroyIcon(icon);
    }
    // The sizes are sorted because the group may list its images in any order.
    std::sort(sides.begin(), sides.end());
    EXPECT_EQ(sides, (std::vector<int>{16, 32, 48, 256}));
}

TEST_F(ProgramFileTest, ExplorerTakesTheProgramIconForTheFile) {
    // Both icons are compared at the system's large-icon size. One is the icon loaded from the
    // module by resource id; the other is what ExtractIconEx gives for index 0 of the file.
    const int side = GetSystemMetrics(SM_CXICON);
    const auto ours = static_cast<HICON>(LoadImageA(module_, MAKEINTRESOURCEA(IDI_SORVANE), IMAGE_ICON, side, side, 0));
    const std::vector<uint32_t> expected = IconPixels(ours, side);
    if (ours) DestroyIcon(ours);
    ASSERT_FALSE(expected.empty());

    HICON shown = nullptr;
    // ExtractIconEx returns how many icons it extracted, so 1 means the large icon was found.
    ASSERT_EQ(ExtractIconExA(BuiltProgramPath().c_str(), 0, &shown, nullptr, 1), 1u);
    EXPECT_EQ(IconPixels(shown, side), expected);
    DestroyIcon(shown);
}

// The program's manifest as the loader reads it, in an activation context of its own.
class ProgramManifestTest : public testing::Test {
protected:
    // Builds an activation context from the manifest resource the loader uses at process creation,
    // read from the built program file.
    void SetUp() override {
        const Text program = BuiltProgramPath();
        ACTCTXA request{};
        request.cbSize = sizeof(request);
        request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
        request.lpSource = program.c_str();
        request.lpResourceName = CREATEPROCESS_MANIFEST_RESOURCE_ID;
        context_ = CreateActCtxA(&request);
        // If creation fails, context_ stays INVALID_HANDLE_VALUE and TearDown skips the release.
        ASSERT_NE(context_, INVALID_HANDLE_VALUE) << GetLastError();
    }
    void TearDown() override {
        if (context_ != INVALID_HANDLE_VALUE) ReleaseActCtx(context_);
    }

    // Returns a manifest setting's value, or "(not set)" when the query fails. A missing setting
    // then shows by name in the failure output instead of as an empty string. Values longer than
    // 63 characters do not fit the buffer.
    std::wstring Setting(const wchar_t* settingsNamespace, const wchar_t* name) const {
        wchar_t value[64] = {};
        SIZE_T written = 0;
        if (!QueryActCtxSettingsW(0, context_, settingsNamespace, name, value, std::size(value), &written))
            return L"(not set)";
        return value;
    }

    HANDLE context_ = INVALID_HANDLE_VALUE;
};

TEST_F(ProgramManifestTest, RunsAsInvokerWithTheCommonControlsOfVersion6) {
    ACTIVATION_CONTEXT_RUN_LEVEL_INFORMATION runLevel{};
    ASSERT_TRUE(QueryActCtxW(0, context_, nullptr, RunlevelInformationInActivationContext, &runLevel, sizeof(runLevel),
                             nullptr));
    EXPECT_EQ(runLevel.RunLevel, ACTCTX_RUN_LEVEL_AS_INVOKER);
    EXPECT_EQ(runLevel.UiAccess, 0u);

    ULONG_PTR cookie = 0;
    // FindActCtxSectionString with no context given searches the active one, so this context is
    // activated only around the lookup. It is deactivated before asserting, so a failed check
    // cannot leave it active.
    ASSERT_TRUE(ActivateActCtx(context_, &cookie));
    ACTCTX_SECTION_KEYED_DATA redirect{};
    redirect.cbSize = sizeof(redirect);
    const bool redirected =
        FindActCtxSectionStringA(0, nullptr, ACTIVATION_CONTEXT_SECTION_DLL_REDIRECTION, "comctl32.dll", &redirect);
    DeactivateActCtx(0, cookie);
    ASSERT_TRUE(redirected);

    // The assembly the redirection leads to.
    SIZE_T needed = 0;
    DWORD index = redirect.ulAssemblyRosterIndex;
    // This first call passes no buffer and is made only to learn the size needed; its failure is
    // expected and ignored.
    QueryActCtxW(0, context_, &index, AssemblyDetailedInformationInActivationContext, nullptr, 0, &needed);
    std::vector<char> buffer(needed);
    ASSERT_TRUE(QueryActCtxW(0, context_, &index, AssemblyDetailedInformationInActivationContext, buffer.data(),
                             buffer.size(), &needed));
    const auto& assembly = *reinterpret_cast<const ACTIVATION_CONTEXT_ASSEMBLY_DETAILED_INFORMATION*>(buffer.data());
    // The encoded identity lists the assembly's attributes as text, so the name and the 6.0
    // version prefix are found by substring search.
    const std::wstring identity = assembly.lpAssemblyEncodedAssemblyIdentity;
    EXPECT_NE(identity.find(L"Microsoft.Windows.Common-Controls"), std::wstring::npos) << identity;
    EXPECT_NE(identity.find(L"version=\"6.0."), std::wstring::npos) << identity;
}

TEST_F(ProgramManifestTest, DeclaresWindows7To11) {
    constexpr GUID kSupported[] = {
        {0x35138b9a, 0x5d96, 0x4fbd, {0x8e, 0x2d, 0xa2, 0x44, 0x02, 0x25, 0xf9, 0x3a}},  // Windows 7
        {0x4a2f28e3, 0x53b9, 0x4441, {0xba, 0x9c, 0xd6, 0x9d, 0x4a, 0x4a, 0x6e, 0x38}},  // Windows 8
        {0x1f676c76, 0x80e1, 0x4239, {0x95, 0xbb, 0x83, 0xd0, 0xf6, 0xd0, 0xda, 0x78}},  // Windows 8.1
        {0x8e0f7a12, 0xbfb3, 0x4fe8, {0xb9, 0xa5, 0x48, 0xfd, 0x50, 0xa1, 0x5a, 0x9a}},  // Windows 10 and 11
    };
    SIZE_T needed = 0;
    QueryActCtxW(0, context_, nullptr, CompatibilityInformationInActivationContext, nullptr, 0, &needed);
    // The block must hold more than its leading element count, that is, at least one element.
    ASSERT_GT(needed, sizeof(DWORD));
    std::string info(needed, '\0');
    ASSERT_TRUE(
        QueryActCtxW(0, context_, nullptr, CompatibilityInformationInActivationContext, info.data(), needed, &needed));
    DWORD count = 0;
    // The block starts with a DWORD count of elements, which must equal the four systems listed
    // above.
    std::memcpy(&count, info.data(), sizeof(count));
    EXPECT_EQ(count, std::size(kSupported));
    // Found by their bytes: the size of an element differs between system versions.
    for (const GUID& system : kSupported)
        EXPECT_NE(info.find(std::string(reinterpret_cast<const char*>(&system), sizeof(system))), std::string::npos)
            << std::hex << system.Data1;
}

// Awareness can be declared under either settings namespace. Both must say unaware, so neither one
// opts the program into scaling itself.
TEST_F(ProgramManifestTest, IsDpiUnawareSoTheSystemScalesTheFixedLayoutWhole) {
    EXPECT_EQ(Setting(L"http://schemas.microsoft.com/SMI/2005/WindowsSettings", L"dpiAware"), L"false");
    EXPECT_EQ(Setting(L"http://schemas.microsoft.com/SMI/2016/WindowsSettings", L"dpiAwareness"), L"unaware");
}

TEST_F(ProgramManifestTest, DeclaresLongPaths) {
    // Read from the 2016 namespace, where the manifest must set it to "true".
    EXPECT_EQ(Setting(L"http://schemas.microsoft.com/SMI/2016/WindowsSettings", L"longPathAware"), L"true");
}

}  // namespace
