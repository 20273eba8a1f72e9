#include <gtest/gtest.h>
#include <windows.h>

#include "app/commands.h"
#include "app/executable.h"
#include "tests/support/file_system_tools.h"
#include "tests/support/temp_dir.h"

namespace {

Text CurrentDirectoryText() {
    char directory[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, directory);
    return directory;
}

// "关于" opens a page that ships with the program, so it is there wherever
// the program is unpacked, and tells the version it belongs to.
TEST(AboutPageTest, IsTheBuiltPageBesideTheProgram) {
    const CurrentDirectoryGuard current(CurrentDirectoryText());
    // The test program lies beside Sorvane.exe; start-up enters its folder first.
    EnterExecutableDirectory(ExecutablePath());
    const Text page = AboutPagePath();
    EXPECT_EQ(page, BuiltFilePath("about.html"));
    ASSERT_TRUE(FileExists(page)) << page;
    EXPECT_TRUE(FileExists(BuiltProgramPath()));
    const std::string content = ReadFileBytes(page);
    EXPECT_NE(content.find("<meta charset=\"utf-8\">"), std::string::npos);
    // In Chinese, the language of the program's menus.
    EXPECT_NE(content.find("<html lang=\"zh-CN\">"), std::string::npos);
    EXPECT_NE(content.find("<h1>Sorvane " SORVANE_VERSION "</h1>"), std::string::npos);
}

}  // namespace
