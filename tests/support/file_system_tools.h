#pragma once
#include <optional>
#include <string>
#include <vector>

#include "toolkit/text.h"

// Makes `directory` the current one for the guard's lifetime.
class CurrentDirectoryGuard {
public:
    explicit CurrentDirectoryGuard(const Text& directory);
    ~CurrentDirectoryGuard();
    CurrentDirectoryGuard(const CurrentDirectoryGuard&) = delete;
    CurrentDirectoryGuard& operator=(const CurrentDirectoryGuard&) = delete;

private:
    Text saved_;
};

// A real symbolic link, to a file or a folder, made with the Linux ln and
// removed again with rm (under Wine the platform's own calls neither make nor
// remove one). Made() is false where that is not possible, e.g. on Windows.
class Link {
public:
    Link(const Text& target, const Text& link);
    ~Link();
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;

    bool Made() const { return made_; }
    // True while the link is still there, a link to the target it was made with.
    bool Intact() const;

private:
    Text unixTarget_, unixLink_;
    bool made_ = false;
};

// The older tests' name for a link to a folder.
using DirectoryLink = Link;

// A file made by a Linux program, for names the platform's own calls can't
// make (a trailing dot or space, also in the name of a folder above it);
// removed again the same way.
class LinuxFile {
public:
    LinuxFile(const Text& path, const Text& content);
    ~LinuxFile();
    LinuxFile(const LinuxFile&) = delete;
    LinuxFile& operator=(const LinuxFile&) = delete;

    bool Made() const { return made_; }
    // What the file holds now, read through a copy with an ordinary name;
    // empty when it is gone.
    std::string Content() const;

private:
    Text unixPath_;
    bool made_ = false;
};

// Makes the file `path` with a Linux program and leaves it for its folder's
// removal: for fixtures whose files a run renames, such as two names that
// differ only in letter case, which the platform's own calls can't make.
// False where that is not possible, e.g. on Windows.
bool MakeLinuxFile(const Text& path, const Text& content);

// Makes the folder `path` read-only: with the platform's call where it keeps
// the bit (Windows), else by taking the write bits away with the Linux chmod,
// which Wine lists as read-only. False when neither took.
bool MakeFolderReadOnly(const Text& path);

// A folder made by a Linux program, for names the platform's own calls read
// as another ("e." as "e"); removed again with all it holds.
class LinuxDirectory {
public:
    explicit LinuxDirectory(const Text& path);
    ~LinuxDirectory();
    LinuxDirectory(const LinuxDirectory&) = delete;
    LinuxDirectory& operator=(const LinuxDirectory&) = delete;

    bool Made() const { return made_; }
    // True while the very folder of that name is there.
    bool Exists() const;

private:
    Text unixPath_;
    bool made_ = false;
};

// A file, or a folder when `content` is nothing, made by a Linux program in
// `folder` under a name written in printf's escapes ("a\\nb" for a line
// feed, "..\\\\x" for "..\x"): names no Windows name may be, which Wine
// lists as they are. Removed again with all it holds.
class LinuxNamedEntry {
public:
    LinuxNamedEntry(const Text& folder, const Text& printfName, const std::optional<Text>& content);
    ~LinuxNamedEntry();
    LinuxNamedEntry(const LinuxNamedEntry&) = delete;
    LinuxNamedEntry& operator=(const LinuxNamedEntry&) = delete;

    bool Made() const { return made_; }
    // True while an entry of that very name is there.
    bool Exists() const;

private:
    Text Named(const Text& command) const;
    Text unixFolder_, printfName_;
    bool made_ = false;
};

// What Linux sees beneath `directory`, one sorted line per entry: a folder as
// "path/", a link as "path -> target", a file as its checksum, size and path.
// Exact where the platform's calls would read one name as another or pass
// through a link; nothing where it can't be listed.
std::optional<std::vector<std::string>> LinuxListing(const Text& directory);
