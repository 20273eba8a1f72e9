#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <map>

#include "stores/config_store.h"
#include "tests/operations/rename_support.h"
#include "tests/support/batch_run_fixture.h"
#include "tests/support/file_system_tools.h"
#include "tests/support/text_paths.h"
#include "toolkit/handle.h"
#include "windows/config_window.h"
#include "windows/main_window.h"

namespace {

const Text kMoving = "移动文件中。。。。。";
const Text kTitle = "Sorvane";
const Text kRemoving = "正在删除空目录....";

// CreateFileA signals failure with INVALID_HANDLE_VALUE, not null.
struct OpenFileTraits {
    using Type = HANDLE;
    static Type Invalid() { return INVALID_HANDLE_VALUE; }
    static void Close(Type h) { ::CloseHandle(h); }
};

// Runs the classification over the rows the test listed.
class ClassifyRunTest : public BatchRunTest {
protected:
    void Run() const { RunCommand(IDM_CLASSIFY); }
    // Each file holds its own relative path, so a snapshot tells where it went.
    void MakeFiles(std::initializer_list<Text> relatives) const {
        for (const Text& relative : relatives) root_.MakeFile(relative, relative);
    }
};

TEST_F(ClassifyRunTest, MovesEveryFileIntoTheFolderOfItsCategory) {
    WriteSetting(".jpg", "图片");
    WriteSetting(".png", "图片\\2020");
    const std::map<Text, Text> moves{
        {"photos\\a.jpg", "photos\\图片\\a.jpg"},
        {"photos\\sub\\b.jpg", "photos\\图片\\b.jpg"},
        {"photos\\sub\\C.JPG", "photos\\图片\\C.JPG"},  // finds the category written for .jpg
        {"photos\\raw\\c.png", "photos\\图片\\2020\\c.png"},
        {"photos\\notes.txt", "photos\\txt\\notes.txt"},
        {"photos\\x.tar.gz", "photos\\gz\\x.tar.gz"},
        {"photos\\sub\\README", "photos\\README"},
        {"photos\\txt\\y.txt", "photos\\txt\\y.txt"},  // already in its folder
        {"photos\\LICENSE", "photos\\LICENSE"},        // already in the row directory
        {"docs\\NOTES.TXT", "docs\\TXT\\NOTES.TXT"},   // the extension's case as found
    };
    std::map<std::string, Text> expected;
    for (const auto& [from, to] : moves) {
        root_.MakeFile(from, "content of " + from);
        expected["content of " + from] = to;
    }
    // Moved to log, which then holds nothing but zero bytes.
    root_.MakeFile("photos\\sub\\empty.log", "");
    AddRow("photos");
    AddRow("docs");
    Run();
    EXPECT_EQ(Snapshot(root_), expected);
    // The final pass removes the folders the moves emptied.
    for (const char* gone : {"photos\\sub", "photos\\raw", "photos\\log"})
        EXPECT_FALSE(DirectoryExists(root_ / gone)) << gone;
}

// A category typed as D:\... or \... or ..\... would send files out of the
// listed directory: such a category is unusable and its files stay.
TEST_F(ClassifyRunTest, ACategoryLeadingOutOfTheRowLeavesItsFilesWhereTheyAre) {
    // Every unsafe category below names root\out when followed from root\outer\row.
    const Text out = root_ / "out";
    const std::vector<Text> categories{out, out.substr(2), "C:out", "..\\..\\out", "../../out", "a\\..\\..\\..\\out"};
    ASSERT_EQ(out.substr(0, 2), "C:") << "the temporary folder is expected on drive C";
    const CurrentDirectoryGuard current(root_.Path());
    for (size_t i = 0; i < categories.size(); ++i) {
        const Text extension = ".e" + std::to_string(i);
        WriteSetting(extension, categories[i]);
        root_.MakeFile("outer\\row\\f" + extension, categories[i]);
    }
    root_.MakeFile("outer\\row\\kept.jpg", "nested");
    WriteSetting(".jpg", "图片\\2020");
    const std::vector<Text> before = ListTree(root_.Path());
    AddRow("outer\\row");
    Run();

    EXPECT_FALSE(DirectoryExists(out));
    EXPECT_FALSE(DirectoryExists(root_ / "outer\\out"));
    std::vector<Text> after = before;
    std::replace(after.begin(), after.end(), Text("outer\\row\\kept.jpg"), Text("outer\\row\\图片\\2020\\kept.jpg"));
    std::sort(after.begin(), after.end());
    EXPECT_EQ(ListTree(root_.Path()), after);
}

TEST_F(ClassifyRunTest, ARowWrittenWithATrailingBackslashClassifiesTheSameFolders) {
    WriteSetting(".jpg", "图片");
    MakeFiles({"d\\a.jpg", "d\\sub\\notes.txt", "d\\sub\\README"});
    AddRow("d\\");
    Run();
    EXPECT_EQ(Snapshot(root_), (std::map<std::string, Text>{{"d\\a.jpg", "d\\图片\\a.jpg"},
                                                            {"d\\sub\\notes.txt", "d\\txt\\notes.txt"},
                                                            {"d\\sub\\README", "d\\README"}}));
}

TEST_F(ClassifyRunTest, ATakenNameKeepsTheLaterFileWhereItIsAndReplacesNothing) {
    root_.MakeFile("d\\a\\x.txt", "first");
    root_.MakeFile("d\\b\\x.txt", "second");
    root_.MakeFile("d\\c\\y.txt", "third");
    root_.MakeFile("d\\txt\\y.txt", "already there");
    const std::vector<Text> order = WalkOrder(root_, "d");
    const auto position = [&](const Text& file) { return std::find(order.begin(), order.end(), file) - order.begin(); };
    const bool aFirst = position("d\\a\\x.txt") < position("d\\b\\x.txt");
    AddRow("d");
    Run();
    EXPECT_EQ(Snapshot(root_), (std::map<std::string, Text>{{"first", aFirst ? "d\\txt\\x.txt" : "d\\a\\x.txt"},
                                                            {"second", aFirst ? "d\\b\\x.txt" : "d\\txt\\x.txt"},
                                                            {"third", "d\\c\\y.txt"},
                                                            {"already there", "d\\txt\\y.txt"}}));
}

// A file the platform refuses to move (held open without sharing) stays,
// and the files after it are still moved.
TEST_F(ClassifyRunTest, AFileThatCannotBeMovedStaysAndTheWalkGoesOn) {
    root_.MakeFile("d\\held.txt", "held");
    root_.MakeFile("d\\sub\\later.txt", "later");  // met after the row's own files
    {
        const UniqueHandle<OpenFileTraits> held(
            CreateFileA((root_ / "d\\held.txt").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(held);
        root_.MakeDirectory("probe");
        ASSERT_FALSE(MoveFileA((root_ / "d\\held.txt").c_str(), (root_ / "probe\\held.txt").c_str()))
            << "the platform moves a file held open without sharing";
        ASSERT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
        AddRow("d");
        Run();
    }
    // Read once it is let go.
    EXPECT_EQ(Snapshot(root_), (std::map<std::string, Text>{{"held", "d\\held.txt"}, {"later", "d\\txt\\later.txt"}}));
}

TEST_F(ClassifyRunTest, ShowsTheRowsProgressPerFile) {
    MakeFiles({"d\\a.txt", "d\\b.txt", "d\\c.txt"});
    AddRow("d");
    AddRow("missing");
    std::vector<Text> captionsWhileMoving;
    onProgress_ = [&] { captionsWhileMoving.push_back(Caption(window_)); };
    Run();
    // Three files, then the final pass over two rows.
    EXPECT_EQ(positions_, (std::vector<int>{333, 666, 1000, 500, 1000}));
    EXPECT_EQ(captionsWhileMoving, (std::vector<Text>{kMoving, kMoving, kMoving, kRemoving, kRemoving}));
    // Each row moves the list down and up again, the one without files too, and so does the final pass.
    EXPECT_EQ(listTops_, (std::vector<int>{20, 0, 20, 0, 20, 0}));
    EXPECT_EQ(captions_, (std::vector<Text>{kMoving, kTitle, kMoving, kTitle, kRemoving, kTitle}));
    EXPECT_EQ(ListTree(root_ / "d"), (std::vector<Text>{"txt\\a.txt", "txt\\b.txt", "txt\\c.txt"}));
}

// A click on "更新配置" during the run applies to the files after it.
TEST_F(ClassifyRunTest, CategoriesWrittenDuringTheRunApplyToTheLaterFiles) {
    WriteSetting(".jpg", "旧");
    root_.MakeFile("d\\a.jpg", "a");
    root_.MakeFile("d\\sub\\b.jpg", "b");  // met after the row's own files
    AddRow("d");
    OpenConfigWindow();
    const HWND config = ConfigWindowHandle();
    ASSERT_NE(config, nullptr);
    SetWindowTextA(FindWindowExA(config, nullptr, "Edit", nullptr), "新=.jpg");
    onProgress_ = [&] {
        if (positions_.size() == 1) SendMessageA(FindWindowExA(config, nullptr, "Button", nullptr), BM_CLICK, 0, 0);
    };
    Run();
    DestroyWindow(config);
    EXPECT_EQ(Snapshot(root_), (std::map<std::string, Text>{{"a", "d\\旧\\a.jpg"}, {"b", "d\\新\\b.jpg"}}));
}

// An emptied row reads as "", which would stand for the current drive's root.
TEST_F(ClassifyRunTest, RowsWithoutAPathAreNeverVisited) {
    TempDir current;
    current.MakeFile("keep.txt", "current");
    const CurrentDirectoryGuard guard(current.Path());
    MakeFiles({"first\\x.txt", "second\\y.txt"});
    AddDirectoryRow("");
    AddRow("first");
    AddRow("second");
    onProgress_ = [] { RemoveAllRows(); };
    Run();
    EXPECT_EQ(ListTree(current.Path()), std::vector<Text>{"keep.txt"});
    EXPECT_EQ(ListTree(root_.Path()), (std::vector<Text>{"first\\txt\\x.txt", "second\\y.txt"}));
    // One row, then the final pass over the emptied list.
    EXPECT_EQ(listTops_, (std::vector<int>{20, 0, 20, 0}));
}

TEST_F(ClassifyRunTest, AnEmptyListRunsOnlyTheFinalPass) {
    Run();
    EXPECT_EQ(captions_, (std::vector<Text>{kRemoving, kTitle}));
    EXPECT_EQ(listTops_, (std::vector<int>{20, 0}));
    EXPECT_TRUE(positions_.empty());
}

TEST_F(ClassifyRunTest, ACloseEndsTheRunAfterTheFileItIsOn) {
    MakeFiles({"r\\x.txt", "r\\y.txt", "s\\z.txt"});
    AddRow("r");
    AddRow("s");
    const std::vector<Text> order = WalkOrder(root_, "r");
    ASSERT_EQ(order.size(), 2u);
    onProgress_ = [&] {
        if (positions_.size() == 1) SendMessageA(window_, WM_CLOSE, 0, 0);
    };
    Run();
    EXPECT_FALSE(IsWindow(window_));
    EXPECT_TRUE(QuitQueued());
    EXPECT_EQ(std::count(captions_.begin(), captions_.end(), kRemoving), 0) << "the final pass ran";
    std::vector<Text> after{"r\\txt\\" + order[0].substr(2), order[1], "s\\z.txt"};
    std::sort(after.begin(), after.end());
    EXPECT_EQ(ListTree(root_.Path()), after);
}

}  // namespace
