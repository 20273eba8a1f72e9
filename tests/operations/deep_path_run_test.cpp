// Paths longer than 260 characters are worked and undone like any other,
// and never passed over for a reason that is not the true one.
#include <gtest/gtest.h>
#include <windows.h>

#include "operations/journal.h"
#include "operations/undo.h"
#include "tests/support/batch_run_fixture.h"
#include "tests/support/journal_tools.h"
#include "toolkit/handle.h"
#include "toolkit/paths.h"
#include "windows/main_window.h"

namespace {

// Eight levels of 40 characters: the files at the bottom are more than 330 characters deep.
const std::wstring kDeep = [] {
    std::wstring levels;
    for (int level = 0; level < 8; ++level) levels += L"\\level" + std::to_wstring(level) + std::wstring(33, L'x');
    return levels;
}();

// The extended form: the plain one stops at 260 characters on Windows.
std::wstring Extended(const std::wstring& path) { return L"\\\\?\\" + path; }

void MakeDeepFile(const std::wstring& path, const std::string& content) {
    for (size_t slash = path.find(L'\\', 3); slash != std::wstring::npos; slash = path.find(L'\\', slash + 1))
        CreateDirectoryW(Extended(path.substr(0, slash)).c_str(), nullptr);
    const FileHandle file(
        CreateFileW(Extended(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    if (file) WriteFile(file.get(), content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
}

bool Exists(const std::wstring& path) { return GetFileAttributesW(Extended(path).c_str()) != INVALID_FILE_ATTRIBUTES; }

struct DeepCase {
    const char* name;
    UINT command;
    std::wstring file;  // made at the bottom, below the row d
    std::string content;
    std::wstring after;  // where the command leaves it, below the row d
};
void PrintTo(const DeepCase& c, std::ostream* out) { *out << c.name; }

class DeepPathTest : public BatchRunTest, public testing::WithParamInterface<DeepCase> {
protected:
    std::wstring Row() const { return ToWideString(root_ / "d"); }
};

TEST_P(DeepPathTest, IsWorkedAndUndone) {
    const DeepCase& c = GetParam();
    const std::wstring file = Row() + kDeep + L"\\" + c.file;
    MakeDeepFile(file, c.content);
    ASSERT_TRUE(Exists(file));
    ASSERT_GT(file.size(), 300u);
    root_.MakeFile("d\\keep", "keeps the row");
    AddRow("d");

    RunCommand(c.command);
    EXPECT_FALSE(Exists(file));
    if (!c.after.empty()) {
        EXPECT_TRUE(Exists(Row() + c.after));
    }
    const std::wstring run = NewestJournal();
    for (const JournalLine& line : Lines(run))
        for (const std::wstring& field : line) EXPECT_NE(field, L"a link") << line.at(1);

    RunCommand(IDM_UNDO);
    EXPECT_TRUE(Exists(file));
    if (!c.after.empty()) {
        EXPECT_FALSE(Exists(Row() + c.after));
    }
    EXPECT_TRUE(RefusalsIn(NewestJournal()).empty());
}

const std::wstring kBottom = L"level7" + std::wstring(33, L'x');

INSTANTIATE_TEST_SUITE_P(Commands, DeepPathTest,
                         testing::Values(DeepCase{"Rename", IDM_RENAME, L"deep.txt", "deep",
                                                  kDeep + L"\\" + kBottom + L"2.txt"},
                                         DeepCase{"Classify", IDM_CLASSIFY, L"deep.txt", "deep", L"\\txt\\deep.txt"},
                                         DeepCase{"RemoveEmpty", IDM_REMOVE_EMPTY, L"zero", "", L""}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
