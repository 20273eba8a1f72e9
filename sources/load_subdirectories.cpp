// Loading the immediate subdirectories of a chosen folder as rows.
#include "sources/load_subdirectories.h"

#include <shlobj.h>

#include <array>

#include "toolkit/file_tree.h"
#include "toolkit/handle.h"
#include "toolkit/paths.h"
#include "windows/main_window.h"

namespace {

// 260 UTF-16 units: the path and name buffers of the shell calls.
constexpr size_t kPathBytes = 520;
using PathBuffer = std::array<wchar_t, kPathBytes / sizeof(wchar_t)>;

// The file-system path of a chosen item; empty for a virtual folder.
std::wstring ItemPath(const CoTaskMemory& itemList) {
    const LocalMemory buffer(LocalAlloc(LMEM_ZEROINIT, kPathBytes));
    if (!buffer) return {};
    auto* const path = static_cast<wchar_t*>(buffer.get());
    SHGetPathFromIDListW(static_cast<PCIDLIST_ABSOLUTE>(itemList.get()), path);
    return lstrlenW(path) > 0 ? std::wstring(path) : std::wstring();
}

}  // namespace

void LoadSubdirectories() {
    const std::wstring chosen = BrowseForFolder("选择总目录");
    if (chosen.empty()) return;
    // The old rows go and the new ones come in one drawing of the list.
    const RowDrawingHold hold;
    RemoveAllRows();
    PathList subdirectories;
    ListSubdirectories(chosen, subdirectories, true);
    // The list is empty now, so each row gets its 1-based position.
    AddDirectoryRows(subdirectories);
}

std::wstring BrowseForFolder(const Text& title) {
    const WideBytes wideTitle = ToWide(title);
    PathBuffer displayName{};
    PathBuffer noSelection{};

    BROWSEINFOW browse{};
    browse.hwndOwner = nullptr;
    browse.pidlRoot = nullptr;
    browse.pszDisplayName = displayName.data();
    browse.lpszTitle = wideTitle.empty() ? nullptr : reinterpret_cast<const wchar_t*>(wideTitle.data());
    browse.ulFlags = 0;
    browse.lpfn = BrowseCallback;
    browse.lParam = reinterpret_cast<LPARAM>(noSelection.data());
    browse.iImage = 0;

    const CoTaskMemory itemList(SHBrowseForFolderW(&browse));
    if (!itemList) return {};
    return ItemPath(itemList);
}

int CALLBACK BrowseCallback(HWND dialog, UINT notification, LPARAM /*parameter*/, LPARAM data) {
    if (notification == BFFM_INITIALIZED) SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE, data);
    return 1;
}

int ListSubdirectories(const std::wstring& directory, PathList& results, bool withPath) {
    AppendSubdirectories(directory, results, withPath);
    return static_cast<int>(results.size());
}
