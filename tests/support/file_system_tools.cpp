#include "tests/support/file_system_tools.h"

#include <windows.h>

#include <algorithm>
#include <sstream>

#include "tests/support/temp_dir.h"
#include "toolkit/handle.h"
#include "toolkit/paths.h"

namespace {

// Wine's own export mapping a path to the Unix one; absent on Windows. It
// answers in the Unix character set (UTF-8), and the command lines we build
// are code page 936 texts, which Wine turns back into UTF-8 for a Linux program.
Text UnixPath(const Text& path) {
    using Mapper = char*(CDECL*)(const wchar_t*);
    const auto mapper = reinterpret_cast<Mapper>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    if (!mapper) return {};
    char* unixPath = mapper(ToWideString(path).c_str());
    if (!unixPath) return {};
    const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, unixPath, -1, nullptr, 0);
    std::wstring wide(length > 0 ? length - 1 : 0, L'\0');
    if (length > 1) MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, unixPath, -1, wide.data(), length);
    HeapFree(GetProcessHeap(), 0, unixPath);
    Text result;
    if (length <= 0 || !ToAnsiExact(wide, result)) return {};
    return result;
}

bool EndsInDotOrSpace(const Text& name) { return !name.empty() && (name.back() == '.' || name.back() == ' '); }

// The Unix path of `path`, whose names may end in a dot or a space: the
// mapping would trim those, so only the part before the first such name is
// mapped and the rest follows as it is.
Text ExactUnixPath(const Text& path) {
    TextArray names;
    SplitText(path, "\\", names);
    const auto first = std::find_if(names.begin(), names.end(), EndsInDotOrSpace);
    Text mapped;
    for (auto name = names.begin(); name != first; ++name) mapped += (mapped.empty() ? "" : "\\") + *name;
    // A bare drive would name its current folder.
    if (mapped.ends_with(':')) mapped += '\\';
    Text unixPath = UnixPath(mapped);
    if (unixPath.empty()) return {};
    for (auto name = first; name != names.end(); ++name) unixPath += (unixPath.ends_with('/') ? "" : "/") + *name;
    return unixPath;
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

// Lines of a Linux program's output, which is UTF-8, not code page 936: cut by byte.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

bool WriteLinuxFile(const Text& unixPath, const Text& content) {
    return !unixPath.empty() && RunLinux("printf %s " + Quoted(content) + " > " + Quoted(unixPath));
}

}  // namespace

CurrentDirectoryGuard::CurrentDirectoryGuard(const Text& directory) {
    char saved[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, saved);
    saved_ = saved;
    SetCurrentDirectoryA(directory.c_str());
}

CurrentDirectoryGuard::~CurrentDirectoryGuard() { SetCurrentDirectoryA(saved_.c_str()); }

Link::Link(const Text& target, const Text& link) {
    unixTarget_ = ExactUnixPath(target);
    unixLink_ = ExactUnixPath(link);
    made_ = !unixTarget_.empty() && !unixLink_.empty() &&
            RunLinux("/bin/ln -s " + Quoted(unixTarget_) + " " + Quoted(unixLink_));
}

Link::~Link() {
    if (made_) RunLinux("/bin/rm " + Quoted(unixLink_));
}

bool Link::Intact() const {
    return made_ && RunLinux("test -L " + Quoted(unixLink_) + " && readlink " + Quoted(unixLink_) + " | grep -qxF " +
                             Quoted(unixTarget_));
}

LinuxFile::LinuxFile(const Text& path, const Text& content) {
    unixPath_ = ExactUnixPath(path);
    made_ = WriteLinuxFile(unixPath_, content);
}

LinuxFile::~LinuxFile() {
    if (made_) RunLinux("/bin/rm " + Quoted(unixPath_));
}

std::string LinuxFile::Content() const {
    // Copied beside no name of the fixture's: its folder may be a look-alike too.
    const TempDir copies;
    const Text unixCopies = UnixPath(copies.Path());
    if (unixCopies.empty() || !RunLinux("/bin/cp " + Quoted(unixPath_) + " " + Quoted(unixCopies + "/copy"))) return {};
    return ReadFileBytes(copies / "copy");
}

bool MakeLinuxFile(const Text& path, const Text& content) { return WriteLinuxFile(ExactUnixPath(path), content); }

// Wine keeps no read-only bit that SetFileAttributes gives a folder.
bool MakeFolderReadOnly(const Text& path) {
    const auto readOnly = [&] {
        const DWORD attributes = GetFileAttributesA(path.c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
    };
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);
    if (readOnly()) return true;
    const Text unixPath = ExactUnixPath(path);
    return !unixPath.empty() && RunLinux("/bin/chmod a-w " + Quoted(unixPath)) && readOnly();
}

LinuxDirectory::LinuxDirectory(const Text& path) {
    unixPath_ = ExactUnixPath(path);
    made_ = !unixPath_.empty() && RunLinux("/bin/mkdir " + Quoted(unixPath_));
}

LinuxDirectory::~LinuxDirectory() {
    // TempDir's own removal would read this folder's name as its look-alike.
    if (made_) RunLinux("/bin/rm -r " + Quoted(unixPath_));
}

bool LinuxDirectory::Exists() const { return made_ && RunLinux("test -d " + Quoted(unixPath_)); }

LinuxNamedEntry::LinuxNamedEntry(const Text& folder, const Text& printfName, const std::optional<Text>& content)
    : unixFolder_(ExactUnixPath(folder)), printfName_(printfName) {
    made_ = !unixFolder_.empty() &&
            RunLinux(Named(content ? "printf %s " + Quoted(*content) + " > \"$p\"" : Text("/bin/mkdir \"$p\"")));
}

LinuxNamedEntry::~LinuxNamedEntry() {
    if (made_) RunLinux(Named("/bin/rm -r \"$p\""));
}

bool LinuxNamedEntry::Exists() const { return made_ && RunLinux(Named("test -e \"$p\"")); }

// `command` with $p set to the entry's Unix path. The command line reaches
// the shell through Wine's parsing, where \" stands for a quote; the "x" keeps
// a last line feed of the name from being cut by the substitution.
Text LinuxNamedEntry::Named(const Text& command) const {
    Text quoted;
    for (const char c : "p=$(printf " + Quoted(unixFolder_ + "/" + printfName_ + "x") + "); p=${p%x}; " + command)
        quoted += c == '"' ? Text("\\\"") : Text(1, c);
    return quoted;
}

std::optional<std::vector<std::string>> LinuxListing(const Text& directory) {
    const TempDir output;
    const Text unixDirectory = UnixPath(directory), unixOutput = UnixPath(output.Path());
    if (unixDirectory.empty() || unixOutput.empty()) return std::nullopt;
    // find does not follow links; a file's checksum stands for its content.
    const Text command = "cd " + Quoted(unixDirectory) +
                         " 2>/dev/null && { find . -mindepth 1 \\( -type d -printf '%P/\\n' \\) -o \\( -type l -printf "
                         "'%P -> %l\\n' \\); find . -type f -exec cksum {} +; } | LC_ALL=C sort > " +
                         Quoted(unixOutput + "/listing");
    if (!RunLinux(command)) return std::nullopt;
    return Lines(ReadFileBytes(output / "listing"));
}
