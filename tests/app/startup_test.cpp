// The program started as the user starts it: a clean documents folder, the
// window closed again, the configuration left behind.
#include <gtest/gtest.h>
#include <windows.h>
// These need the base types declared first.
#include <shlobj.h>
#include <wincrypt.h>

#include <string>

#include "app/skin.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"
#include "toolkit/paths.h"

namespace {

// MD5 through the older CryptoAPI, independent of the program's own hashing.
std::string CryptoApiMd5Hex(const std::string& bytes) {
    HCRYPTPROV provider = 0;
    if (!CryptAcquireContextA(&provider, nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT)) return "no provider";
    std::string hex;
    HCRYPTHASH hash = 0;
    if (CryptCreateHash(provider, CALG_MD5, 0, 0, &hash)) {
        BYTE digest[16] = {};
        DWORD length = sizeof(digest);
        if (CryptHashData(hash, reinterpret_cast<const BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()), 0) &&
            CryptGetHashParam(hash, HP_HASHVAL, digest, &length, 0)) {
            static constexpr char kDigits[] = "0123456789abcdef";
            for (DWORD i = 0; i < length; ++i) hex += {kDigits[digest[i] >> 4], kDigits[digest[i] & 15]};
        }
        CryptDestroyHash(hash);
    }
    CryptReleaseContext(provider, 0);
    return hex;
}

std::string DocumentsFolder() {
    char documents[MAX_PATH] = {};
    SHGetSpecialFolderPathA(nullptr, documents, CSIDL_PERSONAL, FALSE);
    return documents;
}

void ExpectOnlyTheMarkerSection(const std::string& file, const std::string& digest) {
    ASSERT_TRUE(FileExists(file)) << file;
    char sections[1024] = {};
    const DWORD length = GetPrivateProfileSectionNamesA(sections, sizeof(sections), file.c_str());
    EXPECT_EQ(std::string(sections, length), digest + '\0');
    char value[64] = {};
    GetPrivateProfileStringA(digest.c_str(), "作者", "", value, sizeof(value), file.c_str());
    EXPECT_STREQ(value, "Velmi");
    GetPrivateProfileStringA(digest.c_str(), "皮肤序号", "", value, sizeof(value), file.c_str());
    EXPECT_STREQ(value, "8");
}

// The library in the system directory, which a copy without it beside itself has written there.
std::string SystemSkinLibrary() {
    char system[MAX_PATH] = {};
    SHGetSpecialFolderPathA(nullptr, system, CSIDL_SYSTEM, FALSE);
    return ReadFileBytes(std::string(system) + "\\SkinH_EL.dll");
}

struct StartCase {
    const char* name;
    const wchar_t* folder;   // run a copy from this folder of a temporary one; null: the built program
    const wchar_t* program;  // the copy's file name
    const char* iniName;
};
void PrintTo(const StartCase& c, std::ostream* out) { *out << c.name; }

class StartupTest : public testing::TestWithParam<StartCase> {};

// Started from another working directory, so the program must find its own file itself.
TEST_P(StartupTest, FirstStartWritesTheMarkerIntoTheSectionOfTheProgramsDigest) {
    const StartCase& c = GetParam();
    const std::string built = BuiltProgramPath();
    ASSERT_TRUE(FileExists(built)) << built;
    TempDir folder;
    std::wstring program = ToWideString(built);
    if (c.folder) {
        const std::wstring copyFolder = ToWideString(folder.Path()) + L"\\" + c.folder;
        CreateDirectoryW(copyFolder.c_str(), nullptr);
        program = copyFolder + L"\\" + c.program;
        ASSERT_TRUE(CopyFileW(ToWideString(built).c_str(), program.c_str(), TRUE));
    }
    // A look-alike of a folder name the code page lacks ("tools²" read as
    // "tools2"), holding another program of the same name.
    folder.MakeFile("tools2\\审查.exe", "another program");
    folder.MakeDirectory("elsewhere");
    const std::string directory = DocumentsFolder() + "\\korvex\\soft\\";
    const std::string file = directory + c.iniName;
    DeleteFileA(file.c_str());
    ASSERT_FALSE(FileExists(file));

    EXPECT_EQ(RunOnceAndClose(program, folder / "elsewhere"), 0u);

    EXPECT_TRUE(DirectoryExists(directory));
    const std::string digest = CryptoApiMd5Hex(ReadFileBytes(built));
    ASSERT_EQ(digest.size(), 32u);
    ExpectOnlyTheMarkerSection(file, digest);
    DeleteFileA(file.c_str());
    EXPECT_EQ(ListTree(folder / "tools2"), std::vector<Text>{"审查.exe"});
    if (c.folder) {
        const SkinBytes image = SkinLibraryImage();
        ASSERT_FALSE(image.empty());
        EXPECT_EQ(SystemSkinLibrary(), std::string(image.begin(), image.end()));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Programs, StartupTest,
    testing::Values(StartCase{"built program", nullptr, nullptr, "Sorvane.ini"},
                    StartCase{"renamed copy", L"copy", L"工具.exe", "工具.ini"},
                    // 錦 is E5 5C: its second byte is no separator.
                    StartCase{"name ending in the backslash byte", L"copy", L"錦囊.exe", "錦囊.ini"},
                    StartCase{"folder the code page lacks", L"tools\u00B2", L"审查.exe", "审查.ini"}));

}  // namespace
