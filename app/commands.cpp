// The settings menu's commands: what each item shows and runs.
#include "app/commands.h"

#include <shellapi.h>

#include <array>

#include "app/executable.h"
#include "operations/classify.h"
#include "operations/config_window.h"
#include "operations/remove_empty_directories.h"
#include "operations/rename.h"
#include "operations/undo.h"
#include "sources/load_subdirectories.h"

namespace {

constexpr char kAboutPage[] = "about.html";

void OpenAboutPage() {
    const Text page = AboutPagePath();
    if (!page.empty()) ShellExecuteA(nullptr, "open", page.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

// Items that start a batch or change the rows are locked while a batch runs.
constexpr MenuEntry kSeparator{0, nullptr, false, nullptr};
constexpr std::array kMenu{
    MenuEntry{IDM_RENAME, kRenameCommand, true, RenameAfterDirectory},
    MenuEntry{IDM_REMOVE_EMPTY, kRemoveEmptyCommand, true, RemoveEmptyDirectories},
    kSeparator,
    MenuEntry{IDM_CLEAR, "清空列表", true, RemoveAllRows},
    MenuEntry{IDM_WITH_FILE_NAME, "带文件名", false, ToggleWithFileName},
    MenuEntry{IDM_LOAD, "加载子目录", true, LoadSubdirectories},
    kSeparator,
    MenuEntry{IDM_CLASSIFY, kClassifyCommand, true, ClassifyByExtension},
    MenuEntry{IDM_CONFIG, "分类配置", false, OpenConfigWindow},
    MenuEntry{IDM_ABOUT, "关于", false, OpenAboutPage},
    // Ours, after the program's own items.
    kSeparator,
    MenuEntry{IDM_UNDO, kUndoCommand, true, UndoLastBatch, CanUndo},
    MenuEntry{IDM_SHOW_JOURNAL, kShowJournalCommand, false, ShowNewestJournal},
    MenuEntry{IDM_PREVIEW, "只预览", false, TogglePreviewOnly},
};

}  // namespace

std::span<const MenuEntry> MenuCommands() { return kMenu; }

Text AboutPagePath() {
    const Text& directory = ExecutableDirectory();
    // Without the folder, the bare name would be looked for in the current one.
    return directory.empty() ? Text() : directory + "\\" + kAboutPage;
}
