// Disk fixtures beyond TempDir: files of a given size made without writing them, attributes, whole-tree listings.
#include "tests/support/disk_tools.h"

#include <windows.h>

#include <algorithm>

#include "toolkit/handle.h"

namespace {

void CollectEntries(const Text& root, const Text& relative, std::vector<Text>& out) {
    WIN32_FIND_DATAA data;
    const FindHandle find(FindFirstFileA((root + "\\" + relative + "*").c_str(), &data));
    if (!find) return;
    do {
        const Text name = data.cFileName;
        if (name == "." || name == "..") continue;
        const bool folder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        out.push_back(relative + name + (folder ? "\\" : ""));
        if (folder && !(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
            CollectEntries(root, relative + name + "\\", out);
    } while (FindNextFileA(find.get(), &data));
}

}  // namespace

bool MakeSizedFile(const Text& path, int64_t size) {
    const FileHandle file(
        CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER end{};
    end.QuadPart = size;
    // Setting the end at size fixes the length without writing data; false if the open, the move
    // or the cut fails.
    return file && SetFilePointerEx(file.get(), end, nullptr, FILE_BEGIN) && SetEndOfFile(file.get());
}

bool HasAttributes(const Text& path, unsigned long attributes) {
    const DWORD actual = GetFileAttributesA(path.c_str());
    // A missing path fails; otherwise every requested bit must be set, so 0 only asks that the
    // path exists.
    return actual != INVALID_FILE_ATTRIBUTES && (actual & attributes) == attributes;
}

std::vector<Text> ListEntries(const Text& directory) {
    std::vector<Text> out;
    CollectEntries(directory, "", out);
    std::sort(out.begin(), out.end());
    return out;
}
