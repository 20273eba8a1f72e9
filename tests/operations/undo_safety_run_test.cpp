// Undo acts only on what the run did: whole lines, the very files it moved,
// and never the program's own folder; and it reaches back as far as it says.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <set>

#include "operations/journal.h"
#include "operations/undo.h"
#include "stores/config_store.h"
#include "tests/support/batch_run_fixture.h"
#include "tests/support/disk_tools.h"
#include "tests/support/file_system_tools.h"
#include "tests/support/journal_tools.h"
#include "tests/support/text_paths.h"
#include "toolkit/handle.h"
#include "toolkit/paths.h"
#include "windows/main_window.h"

namespace {

std::wstring Wide(const Text& path) { return ToWideString(path); }

FileIdentity IdentityOfFile(const Text& path) {
    const FileHandle file(CreateFileW(Wide(path).c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION information{};
    if (!file || !GetFileInformationByHandle(file.get(), &information)) return {};
    return {information.dwVolumeSerialNumber,
            (static_cast<uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow};
}

// Every file beneath `folder` with what it holds.
std::map<Text, std::string> Contents(const Text& folder) {
    std::map<Text, std::string> contents;
    for (const Text& file : ListTree(folder)) contents[file] = ReadFileBytes(folder + "\\" + file);
    return contents;
}

void OpenNoEditor(const std::wstring&) {}

class UndoSafetyTest : public BatchRunTest {
protected:
    void SetUp() override {
        BatchRunTest::SetUp();
        SetJournalViewer(OpenNoEditor);
    }
    void TearDown() override {
        SetJournalViewer(nullptr);
        BatchRunTest::TearDown();
    }
    void Undo() const { RunCommand(IDM_UNDO); }
    static std::wstring Folder() { return JournalFolder(ConfigDirectory); }
};

// A journal whose last line a crash cut at some byte: undo acts on the whole
// lines before it, never on the cut one, and its mark still counts.
struct CutLineCase {
    const char* kind;
    // Makes what the last line, were it read, would change; gives the line.
    std::function<std::string(const TempDir&)> line;
    // True while what the cut line names is as the user left it.
    std::function<bool(const TempDir&)> untouched;
};
void PrintTo(const CutLineCase& c, std::ostream* out) { *out << c.kind; }

class CutLineTest : public UndoSafetyTest, public testing::WithParamInterface<CutLineCase> {};

TEST_P(CutLineTest, OnlyWholeLinesAreUndone) {
    const CutLineCase& c = GetParam();
    root_.MakeFile("d\\moved.txt", "moved");
    const std::string first = JournalHead(999);
    const std::string whole = SealedLine(JournalEntry::Move(Wide(root_ / "d\\was.txt"), Wide(root_ / "d\\moved.txt"),
                                                            IdentityOfFile(root_ / "d\\moved.txt")));
    const std::string last = c.line(root_);
    CreateDirectoryW(Folder().c_str(), nullptr);
    const std::wstring journal = Folder() + L"\\000999 cut rename.txt";
    // The whole last line is acted on: the fixture shows the fault it guards against.
    for (size_t length = 0; length <= last.size(); ++length) {
        SCOPED_TRACE(length);
        WriteBytes(journal, first + whole + last.substr(0, length));
        ASSERT_TRUE(CanUndo());
        Undo();
        EXPECT_TRUE(FileExists(root_ / "d\\was.txt"));
        EXPECT_EQ(c.untouched(root_), length < last.size());
        EXPECT_TRUE(SummaryOf(journal).undone);
        EXPECT_FALSE(CanUndo());
        if (length == last.size()) break;
        ASSERT_TRUE(MoveFileA((root_ / "d\\was.txt").c_str(), (root_ / "d\\moved.txt").c_str()));
    }
}

const CutLineCase kCutLineCases[] = {
    {"Move",
     [](const TempDir& root) {
         root.MakeFile("d\\x", "the user's later file");
         return SealedLine(
             JournalEntry::Move(Wide(root / "d\\original"), Wide(root / "d\\x"), IdentityOfFile(root / "d\\x")));
     },
     [](const TempDir& root) { return FileExists(root / "d\\x") && !FileExists(root / "d\\original"); }},
    {"CreateFolder",
     [](const TempDir& root) {
         root.MakeDirectory("d\\mine");
         return LineBuilder().Word("create folder").Text(Wide(root / "d\\mine")).Sealed();
     },
     [](const TempDir& root) { return DirectoryExists(root / "d\\mine"); }},
    {"RemoveFolder",
     [](const TempDir& root) {
         return LineBuilder().Word("remove folder").Text(Wide(root / "d\\ghost")).Word("0x10").Sealed();
     },
     [](const TempDir& root) { return !DirectoryExists(root / "d\\ghost"); }},
    {"DeleteEmptyFile",
     [](const TempDir& root) {
         return LineBuilder().Word("delete empty file").Text(Wide(root / "d\\ghost.txt")).Word("0x20").Sealed();
     },
     [](const TempDir& root) { return !FileExists(root / "d\\ghost.txt"); }},
};

INSTANTIATE_TEST_SUITE_P(Kinds, CutLineTest, testing::ValuesIn(kCutLineCases),
                         [](const auto& info) { return std::string(info.param.kind); });

// A journal's change and passed-over lines: all but its first and last.
std::vector<JournalLine> PlanOf(const std::wstring& journal) {
    std::vector<JournalLine> lines = Lines(journal);
    if (!lines.empty()) lines.erase(lines.begin());
    std::erase_if(lines, [](const JournalLine& line) { return line.empty() || line[0] == L"total"; });
    return lines;
}

// Names holding a line feed, a carriage return, a tab, the escape character,
// a backslash that climbs out of the row, and the journal's own escape: none
// forges a line, each is written as it is, the preview plans the very lines
// the run writes, and after undo everything, beside the row too, is as it was.
class HostileUndoTest : public UndoSafetyTest, public testing::WithParamInterface<UINT> {};

TEST_P(HostileUndoTest, NoNameForgesALineAndUndoLeavesEverythingAsItWas) {
    root_.MakeFile("outside\\victim.txt", "victim");
    root_.MakeFile("outside\\zero");
    root_.MakeFile("d\\50%0A.txt", "percent");
    root_.MakeFile("d\\plain.txt", "plain");
    root_.MakeFile("d\\empty\\zero");
    const LinuxNamedEntry lineFeed(root_ / "d", "a\\nmove\\tC:\\\\\\\\x\\tC:\\\\\\\\y\\n.txt", Text("1"));
    const LinuxNamedEntry carriageReturn(root_ / "d", "b\\rnot done\\r.txt", Text("2"));
    const LinuxNamedEntry tab(root_ / "d", "c\\td.txt", Text("3"));
    const LinuxNamedEntry escape(root_ / "d", "e\\033f.txt", Text("4"));
    const LinuxNamedEntry climbingFile(root_ / "d", "..\\\\outside\\\\victim.txt", Text("forged"));
    const LinuxNamedEntry climbingFolder(root_ / "d", "..\\\\outside", std::nullopt);
    const auto before = LinuxListing(root_.Path());
    if (!lineFeed.Made() || !carriageReturn.Made() || !tab.Made() || !escape.Made() || !climbingFile.Made() ||
        !climbingFolder.Made() || !before)
        GTEST_SKIP() << "no way to make such names here (needs Wine and Linux programs)";
    AddRow("d");

    RunCommand(IDM_PREVIEW);
    RunCommand(GetParam());
    const std::vector<JournalLine> planned = PlanOf(NewestJournal());
    EXPECT_EQ(LinuxListing(root_.Path()), before) << "a preview changes nothing";
    RunCommand(IDM_PREVIEW);
    RunCommand(GetParam());
    const std::wstring journal = NewestJournal();
    EXPECT_EQ(PlanOf(journal), planned);
    ASSERT_NE(LinuxListing(root_.Path()), before);

    std::set<std::wstring> refused;
    for (const JournalLine& line : Lines(journal)) {
        ASSERT_FALSE(line.empty());
        if (line[0] == L"passed over" && line.at(2) == L"a name Windows cannot hold") refused.insert(line[1]);
        EXPECT_NE(line[0], L"not done") << "no refusal was written, so none was forged";
    }
    const std::wstring d = Wide(root_ / "d\\");
    std::set<std::wstring> expected{d + L"..\\outside"};
    if (GetParam() != IDM_REMOVE_EMPTY)
        expected.insert({d + L"a\nmove\tC:\\\\x\tC:\\\\y\n.txt", d + L"b\rnot done\r.txt", d + L"c\td.txt",
                         d + L"e\x1b"
                             L"f.txt",
                         d + L"..\\outside\\victim.txt"});
    EXPECT_EQ(refused, expected);
    // The name holding the journal's own escape is worked, and its line reads back exactly.
    if (GetParam() != IDM_REMOVE_EMPTY) {
        const auto moves = LinesOf(journal, "move");
        EXPECT_EQ(moves.size(), 3u);  // plain.txt, 50%0A.txt and empty\zero
        EXPECT_TRUE(std::any_of(moves.begin(), moves.end(),
                                [&](const JournalLine& move) { return move.at(1) == d + L"50%0A.txt"; }));
    }

    Undo();
    EXPECT_EQ(LinuxListing(root_.Path()), before);
}

INSTANTIATE_TEST_SUITE_P(Commands, HostileUndoTest, testing::Values(IDM_RENAME, IDM_CLASSIFY, IDM_REMOVE_EMPTY),
                         [](const auto& info) {
                             return std::string(info.param == IDM_RENAME     ? "Rename"
                                                : info.param == IDM_CLASSIFY ? "Classify"
                                                                             : "RemoveEmpty");
                         });

// A file saved under a name the run used is not the file the run moved there.
TEST_F(UndoSafetyTest, AFileSavedUnderANameTheRunUsedStays) {
    root_.MakeFile("d\\a.txt", "a");
    AddRow("d");
    RunCommand(IDM_RENAME);
    ASSERT_TRUE(FileExists(root_ / "d\\d1.txt"));
    // The user moves the renamed file elsewhere and saves a new one under its name.
    ASSERT_TRUE(MoveFileA((root_ / "d\\d1.txt").c_str(), (root_ / "kept.txt").c_str()));
    root_.MakeFile("d\\d1.txt", "newcomer");

    Undo();
    EXPECT_EQ(ReadFileBytes(root_ / "d\\d1.txt"), "newcomer");
    EXPECT_FALSE(FileExists(root_ / "d\\a.txt"));
    const auto refused = RefusalsIn(NewestJournal());
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].reason, L"not the file the run moved");
}

// The program's own folder beneath a row: its settings and journals are
// never renamed, moved or removed, the rest of the row is worked, and undo
// takes back that very run.
struct OwnFolderCase {
    const char* name;
    UINT command;
    Text row;     // relative to the documents folder; empty: the documents folder itself
    Text worked;  // a file the command moves away, relative to the documents folder
};
void PrintTo(const OwnFolderCase& c, std::ostream* out) { *out << c.name; }

class OwnFolderTest : public UndoSafetyTest, public testing::WithParamInterface<OwnFolderCase> {};

TEST_P(OwnFolderTest, IsNeverBatchMaterial) {
    const OwnFolderCase& c = GetParam();
    RunCommand(IDM_REMOVE_EMPTY);  // an earlier journal, with no rows
    documents_.MakeFile("korvex\\empty\\zero");
    documents_.MakeFile(c.worked);
    const Text own = documents_ / "korvex\\soft";
    const auto ownBefore = Contents(own);
    ASSERT_FALSE(ownBefore.empty());
    AddDirectoryRow(c.row.empty() ? documents_.Path() : documents_ / c.row);

    RunCommand(c.command);
    EXPECT_FALSE(FileExists(documents_ / c.worked));
    const std::wstring run = NewestJournal();
    for (const auto& [file, content] : ownBefore) EXPECT_EQ(ReadFileBytes(own + "\\" + file), content) << file;
    EXPECT_TRUE(DirectoryExists(documents_ / "korvex"));
    bool said = false;
    for (const JournalLine& line : LinesOf(run, "passed over"))
        said = said || (line.at(1) == Wide(own) && line.at(2) == L"the program's own folder");
    EXPECT_TRUE(said);

    Undo();
    EXPECT_TRUE(FileExists(documents_ / c.worked));
    EXPECT_TRUE(SummaryOf(run).undone);
}

INSTANTIATE_TEST_SUITE_P(Commands, OwnFolderTest,
                         testing::Values(OwnFolderCase{"RenameDocuments", IDM_RENAME, "", "photo.jpg"},
                                         OwnFolderCase{"RenameKorvex", IDM_RENAME, "korvex", "korvex\\photo.jpg"},
                                         OwnFolderCase{"ClassifyDocuments", IDM_CLASSIFY, "", "sub\\photo.jpg"},
                                         OwnFolderCase{"ClassifyKorvex", IDM_CLASSIFY, "korvex", "korvex\\photo.jpg"},
                                         OwnFolderCase{"RemoveInKorvex", IDM_REMOVE_EMPTY, "korvex",
                                                       "korvex\\empty\\zero"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UndoSafetyTest, ARowThatIsTheOwnFolderIsPassedOver) {
    AddDirectoryRow(documents_ / "korvex\\soft");
    const auto before = Contents(documents_ / "korvex\\soft");
    RunCommand(IDM_CLASSIFY);
    auto after = Contents(documents_ / "korvex\\soft");
    std::erase_if(after, [&](const auto& entry) { return !before.contains(entry.first); });  // the run's own journal
    EXPECT_EQ(after, before);
    const auto passed = LinesOf(NewestJournal(), "passed over");
    ASSERT_FALSE(passed.empty());
    EXPECT_EQ(passed[0].at(2), L"the program's own folder");
}

// Undos and previews between the runs push none of the newest 20 real runs out.
TEST_F(UndoSafetyTest, TheNewest20RunsStayUndoableWhateverComesBetween) {
    root_.MakeFile("d\\a.txt", "a");
    AddRow("d");
    RunCommand(IDM_WITH_FILE_NAME);
    std::vector<std::vector<Text>> states{ListEntries(root_.Path())};
    for (int run = 0; run < 21; ++run) {
        RunCommand(IDM_RENAME);
        Undo();
        RunCommand(IDM_RENAME);
        RunCommand(IDM_PREVIEW);
        RunCommand(IDM_RENAME);
        RunCommand(IDM_PREVIEW);
        states.push_back(ListEntries(root_.Path()));
    }
    ASSERT_NE(states[21], states[20]);
    for (int undo = 20; undo >= 1; --undo) {
        ASSERT_TRUE(CanUndo()) << undo;
        Undo();
        EXPECT_EQ(ListEntries(root_.Path()), states[undo]) << undo;
    }
    EXPECT_FALSE(CanUndo());
}

// Whole lines that hold no change as the program writes one: a move missing
// its target, an identity with more after it, attributes that are no hex
// number. Undo acts on none of them, nor passes anything over.
TEST_F(UndoSafetyTest, LinesOfNoWellFormedChangeAreNotActedOn) {
    root_.MakeFile("d\\x", "the user's file");
    const FileIdentity identity = IdentityOfFile(root_ / "d\\x");
    char identityAndMore[64];
    std::snprintf(identityAndMore, sizeof identityAndMore, "id %08lX-%016llX (copied)",
                  static_cast<unsigned long>(identity.volume), static_cast<unsigned long long>(identity.index));
    CreateDirectoryW(Folder().c_str(), nullptr);
    const std::wstring journal = Folder() + L"\\000999 malformed rename.txt";
    WriteBytes(journal,
               JournalHead(999) + LineBuilder().Word("move").Text(Wide(root_ / "d\\x")).Sealed() +
                   LineBuilder()
                       .Word("move")
                       .Text(Wide(root_ / "d\\original"))
                       .Text(Wide(root_ / "d\\x"))
                       .Word(identityAndMore)
                       .Sealed() +
                   LineBuilder().Word("remove folder").Text(Wide(root_ / "d\\ghost")).Word("0xZZ").Sealed() +
                   LineBuilder().Word("delete empty file").Text(Wide(root_ / "d\\ghost.txt")).Word("0x2G").Sealed());
    const TreeState before = StateOf(root_);
    ASSERT_TRUE(CanUndo());
    Undo();
    EXPECT_EQ(StateOf(root_), before);
    EXPECT_TRUE(SummaryOf(journal).undone);
    const std::vector<JournalLine> undoLines = Lines(NewestJournal());
    ASSERT_EQ(undoLines.size(), 2u) << "the first line and the totals only";
    EXPECT_EQ(undoLines[1].at(0), L"total");
}

// A journal of the earlier format can't prove its lines whole: it is refused
// with its reason, nothing changes, and the next undo goes past it.
TEST_F(UndoSafetyTest, AJournalOfTheEarlierFormatIsRefused) {
    root_.MakeFile("d\\d1.txt", "a");
    CreateDirectoryW(Folder().c_str(), nullptr);
    const std::wstring earlier = Folder() + L"\\20261201-101010-000 rename.txt";
    WriteBytes(earlier, "\xEF\xBB\xBFSorvane 1.0.0\trename\tx\t2026-12-01 10:10:10\trows 1\r\nmove\t" +
                            ToUtf8(Wide(root_ / "d\\a.txt")) + "\t" + ToUtf8(Wide(root_ / "d\\d1.txt")) + "\r\n");
    ASSERT_TRUE(CanUndo());
    Undo();
    EXPECT_TRUE(FileExists(root_ / "d\\d1.txt"));
    EXPECT_FALSE(FileExists(root_ / "d\\a.txt"));
    const auto passed = LinesOf(NewestJournal(), "passed over");
    ASSERT_EQ(passed.size(), 1u);
    EXPECT_EQ(passed[0].at(1), earlier);
    EXPECT_FALSE(CanUndo());
}

}  // namespace
