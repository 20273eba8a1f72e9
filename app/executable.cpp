// The program's own file: where it lies and what it is called.
#include "app/executable.h"

#include <windows.h>

#include "toolkit/paths.h"

namespace {

Text executableDirectory;

}  // namespace

std::wstring ExecutablePath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return {};
        if (length < path.size()) return path.substr(0, length);
        path.resize(path.size() * 2);  // cut off: ask again with more room
    }
}

// The real folder of the program, entered by its wide path: a narrow one
// would be a look-alike for a folder whose name code page 936 lacks.
void EnterExecutableDirectory(const std::wstring& executablePath) {
    const size_t slash = executablePath.rfind(L'\\');
    if (slash == std::wstring::npos) return;
    const std::wstring directory = executablePath.substr(0, slash + 1);
    SetCurrentDirectoryW(directory.c_str());
    executableDirectory = ExactPathText(directory);
    if (EndsWithBackslash(executableDirectory)) executableDirectory.pop_back();
}

const Text& ExecutableDirectory() { return executableDirectory; }
