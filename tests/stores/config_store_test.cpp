/*
 * Tests the configuration store: Md5Hex against fixed digests, and what BuildConfigStore derives
 * from a documents folder and an executable. The settings folder hangs under the documents folder
 * and the .ini takes the executable's name. The section is the MD5 of the executable's bytes. The
 * tests check results with the profile API directly. In fixtures derived from
 * BuildConfigStoreTest, ReleaseConfigStore runs at TearDown, emptying the globals and stopping
 * reads and writes. The key tests show that ReadSetting ignores case and leading blanks and
 * control characters.
 */
#include "stores/config_store.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "tests/support/temp_dir.h"
#include "toolkit/paths.h"

namespace {

// bytes is a std::string so a case can hold a zero byte; digest is the expected lowercase hex.
struct DigestCase {
    std::string bytes;
    const char* digest;
};
// Lets gtest name a failing case by its digest instead of dumping the struct.
void PrintTo(const DigestCase& c, std::ostream* out) { *out << c.digest; }

class Md5HexTest : public testing::TestWithParam<DigestCase> {};

TEST_P(Md5HexTest, GivesTheDigestAsLowercaseHex) { EXPECT_EQ(Md5Hex(GetParam().bytes), GetParam().digest); }

// RFC 1321's test suite, plus a zero byte that a C-string reading would drop.
INSTANTIATE_TEST_SUITE_P(
    ReferenceSuite, Md5HexTest,
    testing::Values(DigestCase{"", "d41d8cd98f00b204e9800998ecf8427e"},
                    DigestCase{"a", "0cc175b9c0f1b6a831c399e269772661"},
                    DigestCase{"abc", "900150983cd24fb0d6963f7d28e17f72"},
                    DigestCase{"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
                    DigestCase{"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
                    DigestCase{"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
                               "d174ab98d277d9f5a5611c2c9f419d9f"},
                    DigestCase{"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
                               "57edf4a22be3c955ac49da2e2107b67a"},
                    DigestCase{std::string(1, '\0'), "93b885adfe0da089cdf634904fd59f71"}));

class BuildConfigStoreTest : public testing::Test {
protected:
    void TearDown() override { ReleaseConfigStore(); }
    TempDir documents_;
};

// The executable holds abc, so its digest matches the abc case and names the section the marker
// key is written in.
TEST_F(BuildConfigStoreTest, CreatesTheDirectoryAndWritesTheMarkerUnderTheDigestOfTheExecutable) {
    documents_.MakeFile("tool.exe", "abc");
    BuildConfigStore(documents_.Path(), ToWideString(documents_ / "tool.exe"));

    EXPECT_EQ(ConfigDirectory, documents_.Path() + "\\korvex\\soft\\");
    EXPECT_EQ(ConfigFile, documents_.Path() + "\\korvex\\soft\\tool.ini");
    EXPECT_EQ(BuildDigest, "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_TRUE(DirectoryExists(ConfigDirectory));

    char value[64] = {};
    GetPrivateProfileStringA("900150983cd24fb0d6963f7d28e17f72", "作者", "", value, sizeof(value), ConfigFile.c_str());
    EXPECT_STREQ(value, "Velmi");
    char sections[256] = {};
    const DWORD length = GetPrivateProfileSectionNamesA(sections, sizeof(sections), ConfigFile.c_str());
    // Section names come back zero-separated with a final zero, so exactly one name and one zero
    // proves no other section was written.
    EXPECT_EQ(std::string(sections, length), std::string("900150983cd24fb0d6963f7d28e17f72") + '\0');
}

TEST_F(BuildConfigStoreTest, DropsTrailingBackslashesOfTheDocumentsFolder) {
    documents_.MakeFile("tool.exe", "abc");
    // Two extra backslashes still give a single separator before the fixed subfolders.
    BuildConfigStore(documents_.Path() + "\\\\", ToWideString(documents_ / "tool.exe"));
    EXPECT_EQ(ConfigDirectory, documents_.Path() + "\\korvex\\soft\\");
}

TEST_F(BuildConfigStoreTest, KeepsAFolderNameWhoseLastCharacterEndsInTheBackslashByte) {
    // 95 5C is one character in code page 936: its second byte is not a separator.
    const Text folder = documents_ / "\x95\x5C";
    documents_.MakeFile("tool.exe", "abc");
    BuildConfigStore(folder, ToWideString(documents_ / "tool.exe"));
    // A byte-wise trim of trailing backslashes would cut the 5C byte; the expected path keeps the
    // whole name.
    EXPECT_EQ(ConfigDirectory, folder + "\\korvex\\soft\\");
}

TEST_F(BuildConfigStoreTest, AnUnreadableExecutableCountsAsEmptyData) {
    // With no file the digest equals the empty-input case, yet the .ini still takes the name
    // missing and the marker is still readable.
    BuildConfigStore(documents_.Path(), ToWideString(documents_ / "missing.exe"));
    EXPECT_EQ(BuildDigest, "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(ConfigFile, documents_.Path() + "\\korvex\\soft\\missing.ini");
    EXPECT_EQ(ReadSetting("作者"), "Velmi");
}

TEST_F(BuildConfigStoreTest, WithoutADocumentsFolderNoSettingsAreKept) {
    documents_.MakeFile("tool.exe", "abc");
    const bool rootFolderBefore = DirectoryExists("\\korvex");
    BuildConfigStore("", ToWideString(documents_ / "tool.exe"));
    EXPECT_EQ(BuildDigest, "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(ConfigDirectory, "");
    EXPECT_EQ(ConfigFile, "");
    WriteSetting(".jpg", "图片");
    EXPECT_EQ(ReadSetting(".jpg"), "");
    // Checked only when that root folder was absent before, so a leftover cannot fail the test.
    if (!rootFolderBefore) {
        EXPECT_FALSE(DirectoryExists("\\korvex")) << "written into the current drive's root";
    }
}

// "tool².exe" would read as "tool2.exe", perhaps another program's name: the
// settings file is named after the short form, and the digest is the real file's.
TEST_F(BuildConfigStoreTest, AProgramNameTheCodePageLacksIsNeverTakenForALookAlike) {
    const std::wstring program = ToWideString(documents_.Path()) + L"\\tool\u00B2.exe";
    {
        // Created through the wide API, since no ANSI name holds the superscript two; CREATE_NEW
        // fails if the file already exists.
        const HANDLE file = CreateFileW(program.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        WriteFile(file, "abc", 3, &written, nullptr);
        CloseHandle(file);
    }
    // A real look-alike with other bytes, so taking it instead would change the digest.
    documents_.MakeFile("tool2.exe", "another program");
    BuildConfigStore(documents_.Path(), program);

    EXPECT_EQ(BuildDigest, "900150983cd24fb0d6963f7d28e17f72");
    ASSERT_FALSE(ConfigFile.empty()) << "this file system gives no short names";
    // The test appends .ini itself, so the name is taken without its extension.
    const Text shortName = GetFileName(ExactPathText(program), false);
    EXPECT_EQ(ConfigFile, documents_.Path() + "\\korvex\\soft\\" + shortName + ".ini");
    EXPECT_NE(shortName, "tool2");
    EXPECT_EQ(ReadSetting("作者"), "Velmi");
}

TEST_F(BuildConfigStoreTest, ReleaseEmptiesTheValuesAndStopsReadsAndWrites) {
    documents_.MakeFile("tool.exe", "abc");
    BuildConfigStore(documents_.Path(), ToWideString(documents_ / "tool.exe"));
    // Kept before release, since release empties ConfigFile and the direct read below needs the
    // real path.
    const Text file = ConfigFile;
    ReleaseConfigStore();

    EXPECT_EQ(ConfigDirectory, "");
    EXPECT_EQ(ConfigFile, "");
    EXPECT_EQ(BuildDigest, "");
    EXPECT_EQ(ReadSetting("作者"), "");
    WriteSetting(".jpg", "图片");
    char value[64] = {};
    GetPrivateProfileStringA("", ".jpg", "", value, sizeof(value), file.c_str());
    EXPECT_STREQ(value, "");
}

class ReadSettingTest : public BuildConfigStoreTest {
protected:
    // Each test here starts with a store built over a tool.exe holding abc.
    void SetUp() override {
        documents_.MakeFile("tool.exe", "abc");
        BuildConfigStore(documents_.Path(), ToWideString(documents_ / "tool.exe"));
    }
};

struct KeyCase {
    const char* name;
    const char* key;
    const char* expected;
};
void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.name; }

class ReadSettingKeyTest : public ReadSettingTest, public testing::WithParamInterface<KeyCase> {};

TEST_P(ReadSettingKeyTest, FindsTheValueWrittenUnderJpg) {
    WriteSetting(".jpg", "图片");
    EXPECT_EQ(ReadSetting(GetParam().key), GetParam().expected);
}

// Lookup ignores case and leading spaces and control characters; a key that is empty or only
// blanks finds nothing.
INSTANTIATE_TEST_SUITE_P(Keys, ReadSettingKeyTest,
                         testing::Values(KeyCase{"same", ".jpg", "图片"}, KeyCase{"upper", ".JPG", "图片"},
                                         KeyCase{"leading space", " .jpg", "图片"},
                                         KeyCase{"leading controls", "\t\r\n .Jpg", "图片"}, KeyCase{"empty", "", ""},
                                         KeyCase{"spaces only", "   ", ""}, KeyCase{"blank", " \t", ""},
                                         KeyCase{"never written", ".png", ""}));

// Profile keys ignore case, so the second write overwrites the one entry instead of adding
// another.
TEST_F(ReadSettingTest, WritingAnotherCaseReplacesTheOneEntry) {
    WriteSetting(".jpg", "图片");
    WriteSetting(".JPG", "照片");
    EXPECT_EQ(ReadSetting(".jpg"), "照片");
}

TEST_F(ReadSettingTest, SettingsOfAnotherBuildStayUnread) {
    // Written under another digest's section, outside the one this build reads.
    WritePrivateProfileStringA("0123456789abcdef0123456789abcdef", ".gif", "动图", ConfigFile.c_str());
    EXPECT_EQ(ReadSetting(".gif"), "");
}

TEST_F(ReadSettingTest, CutsALongValueToTheBuffer) {
    // 10239 is one less than a 10240-byte read buffer, whose last byte holds the terminating zero.
    WriteSetting(".txt", std::string(12000, 'x'));
    EXPECT_EQ(ReadSetting(".txt"), std::string(10239, 'x'));
}

}  // namespace
