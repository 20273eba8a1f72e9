// Files of a given size made without writing their bytes, and attribute checks.
#include "tests/support/disk_tools.h"

#include <windows.h>

#include "toolkit/handle.h"

bool MakeSizedFile(const Text& path, int64_t size) {
    const FileHandle file(
        CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER end{};
    end.QuadPart = size;
    return file && SetFilePointerEx(file.get(), end, nullptr, FILE_BEGIN) && SetEndOfFile(file.get());
}

bool HasAttributes(const Text& path, unsigned long attributes) {
    const DWORD actual = GetFileAttributesA(path.c_str());
    return actual != INVALID_FILE_ATTRIBUTES && (actual & attributes) == attributes;
}
