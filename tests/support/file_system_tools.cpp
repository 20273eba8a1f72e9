#include "tests/support/file_system_tools.h"

#include <windows.h>

#include "tests/support/temp_dir.h"
#include "toolkit/handle.h"
#include "toolkit/paths.h"

namespace {

// Wine's own export mapping a path to the Unix one; absent on Windows.
Text UnixPath(const Text& path) {
    using Mapper = char*(CDECL*)(const wchar_t*);
    const auto mapper = reinterpret_cast<Mapper>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    if (!mapper) return {};
    char* unixPath = mapper(ToWideString(path).c_str());
    if (!unixPath) return {};
    const Text result = unixPath;
    HeapFree(GetProcessHeap(), 0, unixPath);
    return result;
}

struct ChangeNotificationTraits {
    using Type = HANDLE;
    static Type Invalid() { return INVALID_HANDLE_VALUE; }
    static void Close(Type h) { ::FindCloseChangeNotification(h); }
};

// Quoted for the Linux shell; the Unix paths of our fixtures hold no quote.
Text Quoted(const Text& text) { return "'" + text + "'"; }

// Runs `command` with the Linux shell, waits until it has ended and tells
// whether it succeeded. Wine starts a Linux program without a process handle
// to wait on, so the shell's last act is to write the command's exit status
// into a marker file in a folder of its own, watched from before the start;
// the marker gets its name only once its content is complete.
bool RunLinux(const Text& command) {
    const TempDir markers;
    const Text unixMarkers = UnixPath(markers.Path());
    if (unixMarkers.empty()) return false;
    const UniqueHandle<ChangeNotificationTraits> watch(
        FindFirstChangeNotificationA(markers.Path().c_str(), FALSE, FILE_NOTIFY_CHANGE_FILE_NAME));
    if (!watch) return false;
    const Text shell = "/bin/sh";
    Text commandLine = shell + " -c \"" + command + "; echo $? > " + Quoted(unixMarkers + "/status") + " && mv " +
                       Quoted(unixMarkers + "/status") + " " + Quoted(unixMarkers + "/done") + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(shell.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
        return false;
    const KernelHandle processHandle(process.hProcess), threadHandle(process.hThread);
    while (!FileExists(markers / "done")) {
        if (WaitForSingleObject(watch.get(), 10000) != WAIT_OBJECT_0) return false;
        FindNextChangeNotification(watch.get());
    }
    return ReadFileBytes(markers / "done") == "0\n";
}

}  // namespace

CurrentDirectoryGuard::CurrentDirectoryGuard(const Text& directory) {
    char saved[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, saved);
    saved_ = saved;
    SetCurrentDirectoryA(directory.c_str());
}

CurrentDirectoryGuard::~CurrentDirectoryGuard() { SetCurrentDirectoryA(saved_.c_str()); }

DirectoryLink::DirectoryLink(const Text& target, const Text& link) : link_(link) {
    const Text unixTarget = UnixPath(target);
    unixLink_ = UnixPath(link);
    made_ = !unixTarget.empty() && !unixLink_.empty() &&
            RunLinux("/bin/ln -s " + Quoted(unixTarget) + " " + Quoted(unixLink_));
}

DirectoryLink::~DirectoryLink() {
    if (made_) RunLinux("/bin/rm " + Quoted(unixLink_));
}

LinuxFile::LinuxFile(const Text& path, const Text& content) : path_(path) {
    // Mapped by its folder: the mapping itself would trim the name's trailing dot or space.
    const size_t slash = path.rfind('\\');
    const Text unixFolder = UnixPath(path.substr(0, slash));
    if (unixFolder.empty()) return;
    unixPath_ = unixFolder + "/" + path.substr(slash + 1);
    made_ = RunLinux("printf %s " + Quoted(content) + " > " + Quoted(unixPath_));
}

LinuxFile::~LinuxFile() {
    if (made_) RunLinux("/bin/rm " + Quoted(unixPath_));
}

std::string LinuxFile::Content() const {
    const Text copy = path_ + ".copy";
    if (!RunLinux("/bin/cp " + Quoted(unixPath_) + " " + Quoted(unixPath_ + ".copy"))) return {};
    std::string bytes = ReadFileBytes(copy);
    DeleteFileA(copy.c_str());
    return bytes;
}
