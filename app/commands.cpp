// The settings menu's commands: what each item shows and runs.
#include "app/commands.h"

#include <shellapi.h>

#include <array>

#include "app/executable.h"
#include "operations/batch_run.h"
#include "operations/classify.h"
#include "operations/journal.h"
#include "operations/remove_empty_directories.h"
#include "operations/rename.h"
#include "operations/undo.h"
#include "sources/load_subdirectories.h"
#include "stores/config_store.h"
#include "windows/config_window.h"

namespace {

constexpr char kAboutPage[] = "about.html";

void OpenAboutPage() {
    const Text page = AboutPagePath();
    if (!page.empty()) ShellExecuteA(nullptr, "open", page.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

// The batch commands: each is one entry, and its menu item runs it over the
// main window's rows on the real disk, leaving the program's own folder alone.
constexpr BatchCommand kRename{"rename", kRenameCommand, ProgressAt::RowEnd, RenameRows};
constexpr BatchCommand kRemoveEmpty{"remove", kRemoveEmptyCommand, ProgressAt::RowStart, RemoveEmptyRows};
constexpr BatchCommand kClassify{"classify", kClassifyCommand, ProgressAt::PerFile, ClassifyRows};
constexpr BatchCommand kUndo{journal_words::kUndoCommand, kUndoCommand, ProgressAt::AtPace, UndoRun, JournalToUndo};

template <const BatchCommand& command>
void Run() {
    if (BatchSurface* const surface = MainWindowSurface()) RunBatch(command, *surface, RealDisk(), ConfigDirectory);
}

// Items that start a batch or change the rows are locked while a batch runs.
constexpr MenuEntry kSeparator{0, nullptr, false, nullptr};
constexpr std::array kMenu{
    MenuEntry{IDM_RENAME, kRename.title, true, Run<kRename>},
    MenuEntry{IDM_REMOVE_EMPTY, kRemoveEmpty.title, true, Run<kRemoveEmpty>},
    kSeparator,
    MenuEntry{IDM_CLEAR, "清空列表", true, RemoveAllRows},
    MenuEntry{IDM_WITH_FILE_NAME, "带文件名", false, nullptr, nullptr, MenuCheck::WithFileName},
    MenuEntry{IDM_LOAD, "加载子目录", true, LoadSubdirectories},
    kSeparator,
    MenuEntry{IDM_CLASSIFY, kClassify.title, true, Run<kClassify>},
    MenuEntry{IDM_CONFIG, "分类配置", false, OpenConfigWindow},
    MenuEntry{IDM_ABOUT, "关于", false, OpenAboutPage},
    // Ours, after the program's own items.
    kSeparator,
    MenuEntry{IDM_UNDO, kUndo.title, true, Run<kUndo>, CanUndo},
    MenuEntry{IDM_SHOW_JOURNAL, kShowJournalCommand, false, ShowNewestJournal},
    MenuEntry{IDM_PREVIEW, "只预览", false, nullptr, nullptr, MenuCheck::PreviewOnly},
};

}  // namespace

std::span<const MenuEntry> MenuCommands() { return kMenu; }

Text AboutPagePath() {
    const Text& directory = ExecutableDirectory();
    // Without the folder, the bare name would be looked for in the current one.
    return directory.empty() ? Text() : directory + "\\" + kAboutPage;
}
