#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <utility>

#include "operations/rename.h"
#include "tests/operations/rename_support.h"
#include "tests/support/batch_run_fixture.h"
#include "tests/support/text_paths.h"
#include "windows/main_window.h"

namespace {

// True when every element of `part` appears in `whole`, in the same order.
bool InOrderWithin(const std::vector<Text>& part, const std::vector<Text>& whole) {
    auto next = whole.begin();
    for (const Text& element : part) {
        next = std::find(next, whole.end(), element);
        if (next == whole.end()) return false;
        ++next;
    }
    return true;
}

}  // namespace

// Runs the renaming over the rows the test listed.
class RenameRunTest : public BatchRunTest {
protected:
    void Run() const { RunCommand(IDM_RENAME); }
    void ToggleWithFileName() const { RunCommand(IDM_WITH_FILE_NAME); }
};

struct FixtureFile {
    Text folder;      // relative to the root
    Text folderName;  // the directory that directly holds the file
    Text name;
    Text extension;
};

// Two rows as a user would list them: photos holds a subfolder and a file without extension.
const std::vector<FixtureFile> kPhotosAndMusic{
    {"photos", "photos", "a.jpg", ".jpg"},   {"photos", "photos", "b.JPG", ".JPG"}, {"photos", "photos", "notes", ""},
    {"photos\\raw", "raw", "c.png", ".png"}, {"music", "music", "x.mp3", ".mp3"},
};

class RenameModeTest : public RenameRunTest, public testing::WithParamInterface<bool> {};

TEST_P(RenameModeTest, NamesEveryFileAfterItsDirectoryNumberedWithinItsRow) {
    const bool withFileName = GetParam();
    for (const FixtureFile& file : kPhotosAndMusic)
        root_.MakeFile(file.folder + "\\" + file.name, "content of " + file.name);
    AddRow("photos");
    AddRow("music");
    if (withFileName) ToggleWithFileName();
    std::map<Text, int> number;
    for (const char* row : {"photos", "music"}) {
        const std::vector<Text> order = WalkOrder(root_, row);
        for (size_t k = 0; k < order.size(); ++k) number[order[k]] = int(k) + 1;
    }
    ASSERT_EQ(number.size(), kPhotosAndMusic.size());

    Run();

    std::map<std::string, Text> expected;
    for (const FixtureFile& file : kPhotosAndMusic) {
        const int n = number.at(file.folder + "\\" + file.name);
        expected["content of " + file.name] =
            file.folder + "\\" + file.folderName + std::to_string(n) + (withFileName ? file.name : file.extension);
    }
    EXPECT_EQ(Snapshot(root_), expected);
    // Captions come at a reader's pace: in order, each row's first and last always.
    const std::vector<Text> every{"进度：1:4", "进度：2:4", "进度：3:4", "进度：4:4", "进度：1:1"};
    EXPECT_TRUE(InOrderWithin(captions_, every)) << testing::PrintToString(captions_);
    for (const char* always : {"进度：1:4", "进度：4:4", "进度：1:1"})
        EXPECT_EQ(std::count(captions_.begin(), captions_.end(), always), 1) << always;
    EXPECT_EQ(positions_, (std::vector<int>{500, 1000}));
    EXPECT_EQ(listTops_, (std::vector<int>{20, 0}));
    EXPECT_EQ(Caption(window_), "进度：1:1");
}

INSTANTIATE_TEST_SUITE_P(WithFileNameOffAndOn, RenameModeTest, testing::Bool());

// Files written in an order no file system sorts by are numbered as on an
// NTFS disk, whatever this one lists: letters compared upper-cased, code unit
// by code unit, so "A2" comes between "a10" and "a9", and "_x" after "d".
TEST_F(RenameRunTest, NumbersFilesInNtfsNameOrderWhateverOrderTheyWereWritten) {
    for (const char* file : {"c.txt", "_x.txt", "a10.txt", "B.txt", "a9.txt", "d.txt", "A2.txt"})
        root_.MakeFile(Text("d\\") + file, file);
    AddRow("d");
    Run();
    const std::vector<Text> inOrder{"a10.txt", "A2.txt", "a9.txt", "B.txt", "c.txt", "d.txt", "_x.txt"};
    for (size_t k = 0; k < inOrder.size(); ++k)
        EXPECT_EQ(ReadFileBytes(root_ / ("d\\d" + std::to_string(k + 1) + ".txt")), inOrder[k]) << k + 1;
}

TEST_F(RenameRunTest, ATakenNameKeepsTheEarlierFileAndReplacesNothing) {
    // Find a name the walk meets before photos1.jpg; the platform decides the order.
    root_.MakeFile("photos\\photos1.jpg", "later");
    Text earlier;
    for (char letter = 'a'; letter <= 'z' && earlier.empty(); ++letter) {
        const Text candidate = Text(1, letter) + ".jpg";
        root_.MakeFile("photos\\" + candidate, "earlier");
        if (WalkOrder(root_, "photos").front() == "photos\\" + candidate)
            earlier = candidate;
        else
            DeleteFileA((root_ / "photos\\" + candidate).c_str());
    }
    ASSERT_FALSE(earlier.empty()) << "no name is listed before photos1.jpg";
    AddRow("photos");

    Run();
    EXPECT_EQ(Snapshot(root_),
              (std::map<std::string, Text>{{"earlier", "photos\\" + earlier}, {"later", "photos\\photos2.jpg"}}));

    // Run again: every target is now a file's own path or an occupied one.
    Run();
    const auto again = Snapshot(root_);
    EXPECT_EQ(again.size(), 2u);
    EXPECT_TRUE(again.contains("earlier") && again.contains("later"));
}

struct SingleFileCase {
    Text name;
    bool withFileName;
    Text firstRun;
    Text secondRun;
};
void PrintTo(const SingleFileCase& c, std::ostream* out) {
    *out << c.name << (c.withFileName ? " with file name" : " extension only");
}

class SingleFileTest : public RenameRunTest, public testing::WithParamInterface<SingleFileCase> {};

TEST_P(SingleFileTest, RenamesAgainOnEveryRun) {
    const SingleFileCase c = GetParam();
    root_.MakeFile("d\\" + c.name, "x");
    AddRow("d");
    if (c.withFileName) ToggleWithFileName();
    Run();
    EXPECT_EQ(ListTree(root_.Path()), std::vector<Text>{"d\\" + c.firstRun});
    Run();
    EXPECT_EQ(ListTree(root_.Path()), std::vector<Text>{"d\\" + c.secondRun});
}

INSTANTIATE_TEST_SUITE_P(Names, SingleFileTest,
                         testing::Values(SingleFileCase{"notes", false, "d1", "d1"},
                                         SingleFileCase{".nomedia", false, "d1.nomedia", "d1.nomedia"},
                                         SingleFileCase{".nomedia", true, "d1.nomedia", "d1d1.nomedia"},
                                         SingleFileCase{"x.txt", true, "d1x.txt", "d1d1x.txt"},
                                         SingleFileCase{"x.txt", false, "d1.txt", "d1.txt"}));

// The euro sign (0x80) is a one-byte character: the backslash after it
// separates, so each file stays in its own folder.
TEST_F(RenameRunTest, FoldersEndingInTheEuroSignKeepTheirFiles) {
    root_.MakeFile("100\x80\\a.pdf", "a");
    root_.MakeFile("album\\sub\x80\\b.jpg", "b");
    AddRow("100\x80");
    AddRow("album");
    Run();
    EXPECT_EQ(ListTree(root_.Path()), (std::vector<Text>{"100\x80\\100\x80"
                                                         "1.pdf",
                                                         "album\\sub\x80\\sub\x80"
                                                         "1.jpg"}));
}

TEST_F(RenameRunTest, ASingleRowLeavesTheListInPlaceYetCompletesTheBar) {
    root_.MakeFile("d\\x.txt", "x");
    AddRow("d");
    Run();
    EXPECT_EQ(positions_, std::vector<int>{1000});
    for (const int top : listTops_) EXPECT_NE(top, 20);
    EXPECT_EQ(ListTop(), 0);
    EXPECT_EQ(ListTree(root_.Path()), std::vector<Text>{"d\\d1.txt"});
}

TEST_F(RenameRunTest, RowsWithoutFilesStillCountTowardTheProgress) {
    root_.MakeFile("d\\x.txt", "x");
    AddRow("d");
    AddDirectoryRow("");
    AddRow("missing");
    Run();
    EXPECT_EQ(positions_, (std::vector<int>{333, 666, 1000}));
    EXPECT_EQ(listTops_, (std::vector<int>{20, 0}));
    EXPECT_EQ(ListTree(root_.Path()), std::vector<Text>{"d\\d1.txt"});
}

TEST_F(RenameRunTest, AnEmptyListOnlyPutsTheListBackAtTheTop) {
    Surface().SetBusyLayout(true);
    Surface().SetProgress(400);
    const Text caption = Caption(window_);
    captions_.clear();
    positions_.clear();
    Run();
    EXPECT_EQ(ListTop(), 0);
    EXPECT_TRUE(captions_.empty());
    EXPECT_TRUE(positions_.empty());
    EXPECT_EQ(Caption(window_), caption);
    EXPECT_EQ(ProgressBarPosition(), 400);
}

TEST_F(RenameRunTest, BatchItemsAreDisabledOnlyWhileTheRunLasts) {
    root_.MakeFile("d\\x.txt", "x");
    AddRow("d");
    std::map<UINT, bool> enabledDuring;
    onCaption_ = [&] {
        for (const UINT item : kBatchItems) enabledDuring[item] = ItemEnabled(item);
        for (const UINT item : kFreeItems) enabledDuring[item] = ItemEnabled(item);
    };
    Run();
    ASSERT_FALSE(enabledDuring.empty());
    for (const UINT item : kBatchItems) EXPECT_FALSE(enabledDuring[item]) << item;
    for (const UINT item : kFreeItems) EXPECT_TRUE(enabledDuring[item]) << item;
    for (const UINT item : kBatchItems) EXPECT_TRUE(ItemEnabled(item)) << item;
}

TEST_F(RenameRunTest, RowsClearedDuringTheRunAreNotVisited) {
    // Should a vanished row be walked as "", the walk would start at the root
    // of the current drive: keep a file there to see it.
    TempDir current;
    current.MakeFile("keep.txt", "current");
    char previous[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, previous);
    ASSERT_TRUE(SetCurrentDirectoryA(current.Path().c_str()));
    const Text canaryFolder = current.Path().substr(0, 3) + "sorvane-canary-" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(canaryFolder.c_str(), nullptr);
    const Text canary = canaryFolder + "\\keep.txt";
    CloseHandle(CreateFileA(canary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));

    root_.MakeFile("first\\x.txt", "x");
    root_.MakeFile("second\\y.txt", "y");
    AddRow("first");
    AddRow("second");
    onCaption_ = [] { RemoveAllRows(); };
    Run();

    const bool canaryKept = FileExists(canary);
    DeleteFileA(canary.c_str());
    RemoveDirectoryA(canaryFolder.c_str());
    SetCurrentDirectoryA(previous);
    EXPECT_TRUE(canaryKept);
    EXPECT_EQ(ListTree(current.Path()), std::vector<Text>{"keep.txt"});
    EXPECT_EQ(ListTree(root_.Path()), (std::vector<Text>{"first\\first1.txt", "second\\y.txt"}));
    EXPECT_EQ(positions_, (std::vector<int>{500, 1000}));
}

struct CloseCase {
    const char* how;
    int afterFile;  // 0: before the run, else once this file of the first row is renamed
    std::function<void()> close;
    std::vector<Text> after;  // "#k": the k-th file of row r (from 0), untouched
};
void PrintTo(const CloseCase& c, std::ostream* out) { *out << c.how; }

class CloseDuringRunTest : public RenameRunTest, public testing::WithParamInterface<CloseCase> {};

TEST_P(CloseDuringRunTest, EndsTheRunThenClosesTheWindow) {
    const CloseCase& c = GetParam();
    root_.MakeFile("r\\x.txt", "x");
    root_.MakeFile("r\\y.txt", "y");
    root_.MakeFile("r\\z.txt", "z");
    root_.MakeFile("s\\w.txt", "w");
    AddRow("r");
    AddRow("s");
    const std::vector<Text> order = WalkOrder(root_, "r");
    ASSERT_EQ(order.size(), 3u);
    if (c.afterFile == 0) {
        c.close();
    } else {
        onCaption_ = [&] {
            if (captions_.back() == "进度：" + std::to_string(c.afterFile) + ":3") c.close();
        };
    }
    Run();

    EXPECT_FALSE(IsWindow(window_));
    EXPECT_TRUE(QuitQueued());
    std::vector<Text> after = c.after;
    for (auto& name : after)
        if (name.starts_with("#")) name = order[std::stoi(name.substr(1))];
    std::sort(after.begin(), after.end());
    EXPECT_EQ(ListTree(root_.Path()), after) << c.how;
}

INSTANTIATE_TEST_SUITE_P(Closes, CloseDuringRunTest,
                         testing::Values(
                             // Handled while the first row is listed: not a single file is renamed.
                             CloseCase{"Esc in the list",
                                       0,
                                       [] { PostMessageA(DirectoryListHandle(), WM_KEYDOWN, VK_ESCAPE, 0); },
                                       {"#0", "#1", "#2", "s\\w.txt"}},
                             // Handled at once: the row stops after the file it is on.
                             CloseCase{"close at once",
                                       1,
                                       [] { SendMessageA(MainWindowHandle(), WM_CLOSE, 0, 0); },
                                       {"r\\r1.txt", "#1", "#2", "s\\w.txt"}},
                             // Posted with the row's last file: handled by the pause after the
                             // row at the latest, so the next row is not begun.
                             CloseCase{"close posted with the last file",
                                       3,
                                       [] { PostMessageA(MainWindowHandle(), WM_CLOSE, 0, 0); },
                                       {"r\\r1.txt", "r\\r2.txt", "r\\r3.txt", "s\\w.txt"}}));

// A close posted in the middle of a long row is handled while the row is
// worked, not when it ends: the window answers, and the row stops soon after.
TEST_F(RenameRunTest, ACloseInTheMiddleOfALongRowStopsItSoonAfter) {
    constexpr int kFiles = 2000, kCloseAt = 50;
    for (int i = 0; i < kFiles; ++i) root_.MakeFile("r\\f" + std::to_string(i) + ".txt", std::to_string(i));
    AddRow("r");
    AddRow("r");
    int closedAt = 0;
    onCaption_ = [&] {
        // "进度：j:2000": j files are renamed.
        const int done = std::stoi(captions_.back().substr(Text("进度：").size()));
        if (closedAt == 0 && done >= kCloseAt) {
            closedAt = done;
            PostMessageA(window_, WM_CLOSE, 0, 0);
        }
    };
    Run();

    EXPECT_FALSE(IsWindow(window_));
    ASSERT_GE(closedAt, kCloseAt);
    // Nothing lost: every file is there, renamed or as it was.
    const std::vector<Text> after = ListTree(root_ / "r");
    ASSERT_EQ(after.size(), static_cast<size_t>(kFiles));
    const auto renamed = std::count_if(after.begin(), after.end(),
                                       [](const Text& name) { return name.starts_with("r") && name != "r"; });
    EXPECT_GE(renamed, closedAt);
    EXPECT_LT(renamed, kFiles / 2) << "the close waited for the row";
    EXPECT_EQ(captions_.back(), "进度：" + std::to_string(renamed) + ":" + std::to_string(kFiles))
        << "the caption shows the last file renamed";
}
