// The file system itself, behind the door every batch change passes.
#include "toolkit/disk.h"

#include <winternl.h>

#include <unordered_map>
#include <vector>

#include "toolkit/handle.h"

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// What a refusal by the system means for the change that was asked for.
Outcome FailureOf(DWORD error) {
    switch (error) {
        case ERROR_ALREADY_EXISTS:
        case ERROR_FILE_EXISTS:
            return Outcome::NameTaken;
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            return Outcome::Gone;
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return Outcome::InUse;
        case ERROR_DIR_NOT_EMPTY:
            return Outcome::NotEmpty;
        default:
            return Outcome::Failed;
    }
}

// The name the object manager gives `handle` ("\\??\\C:\\..."), as "\\\\?\\C:\\...";
// empty when it gives another form.
std::wstring ObjectPath(HANDLE handle) {
    using Query = LONG(NTAPI*)(HANDLE, int, void*, ULONG, ULONG*);
    constexpr int kObjectNameInformation = 1;
    static const auto query = reinterpret_cast<Query>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryObject")));
    // Room for the longest path the system holds.
    std::vector<char> buffer(sizeof(UNICODE_STRING) + 65536 + sizeof(wchar_t));
    ULONG length = 0;
    if (!query || query(handle, kObjectNameInformation, buffer.data(), static_cast<ULONG>(buffer.size()), &length) < 0)
        return {};
    const auto* const name = reinterpret_cast<const UNICODE_STRING*>(buffer.data());
    const std::wstring_view path(name->Buffer, name->Length / sizeof(wchar_t));
    if (!path.starts_with(L"\\??\\")) return {};
    return L"\\\\?\\" + std::wstring(path.substr(4));
}

// The path the system resolves `handle` to; empty when it won't say.
std::wstring FinalPath(HANDLE handle) {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length =
            GetFinalPathNameByHandleW(handle, buffer.data(), static_cast<DWORD>(buffer.size()), VOLUME_NAME_DOS);
        if (length > 0 && length < buffer.size()) return std::wstring(buffer.data(), length);
        // Windows answers a short buffer with the length it needs. Wine 8
        // fails with ERROR_MORE_DATA for any path beyond MAX_PATH, whatever
        // the buffer; the object manager still names the file there.
        if (length == 0) return GetLastError() == ERROR_MORE_DATA ? ObjectPath(handle) : std::wstring();
        buffer.resize(length + 1);
    }
}

// The file's index on its volume; 0 when the system won't say. Asked of
// the native call: the Win32 calls that give it also ask the volume's serial
// number, which under Wine costs a round trip to its mount manager (some
// 400 us, as much as the move itself) for every file.
uint64_t FileIndexOf(HANDLE handle) {
    using Query = LONG(NTAPI*)(HANDLE, IO_STATUS_BLOCK*, void*, ULONG, ULONG);
    constexpr ULONG kFileInternalInformation = 6;
    static const auto query = reinterpret_cast<Query>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationFile")));
    IO_STATUS_BLOCK status{};
    LARGE_INTEGER index{};
    if (!query || query(handle, &status, &index, sizeof index, kFileInternalInformation) < 0) return 0;
    return static_cast<uint64_t>(index.QuadPart);
}

// The serial number of the volume that holds the folder `handle`; 0 when the system won't say.
DWORD VolumeSerialOf(HANDLE handle) {
    DWORD serial = 0;
    return GetVolumeInformationByHandleW(handle, nullptr, 0, &serial, nullptr, nullptr, nullptr, 0) ? serial : 0;
}

// The index of each file in one folder, from one listing of it. Asking a
// file's own handle costs Wine a round trip for its descriptor, some 40 us a
// file, as much as a tenth of the move; one listing per folder costs a few
// microseconds a file.
class FolderIndexes {
public:
    // The index listed for `name` in `folder`; 0 when the listing has none.
    uint64_t Find(const std::wstring& folder, std::wstring_view name) {
        if (folder != folder_) List(folder);
        const auto found = indexes_.find(std::wstring(name));
        return found == indexes_.end() ? 0 : found->second;
    }
    // The name no longer holds the file listed under it.
    void Forget(const std::wstring& folder, std::wstring_view name) {
        if (folder == folder_) indexes_.erase(std::wstring(name));
    }

private:
    void List(const std::wstring& folder) {
        folder_ = folder;
        indexes_.clear();
        const FileHandle handle(CreateFileW(LongPath(folder).c_str(), FILE_LIST_DIRECTORY | SYNCHRONIZE, kShareAll,
                                            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        if (!handle) return;
        std::vector<LONGLONG> buffer(64 * 1024 / sizeof(LONGLONG));
        for (auto kind = FileIdBothDirectoryRestartInfo; GetFileInformationByHandleEx(
                 handle.get(), kind, buffer.data(), static_cast<DWORD>(buffer.size() * sizeof(LONGLONG)));
             kind = FileIdBothDirectoryInfo) {
            const auto* entry = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(buffer.data());
            for (;;) {
                indexes_[std::wstring(entry->FileName, entry->FileNameLength / sizeof(wchar_t))] =
                    static_cast<uint64_t>(entry->FileId.QuadPart);
                if (!entry->NextEntryOffset) break;
                entry = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(reinterpret_cast<const char*>(entry) +
                                                                       entry->NextEntryOffset);
            }
        }
    }

    std::wstring folder_;
    std::unordered_map<std::wstring, uint64_t> indexes_;
};

class FileSystem final : public Disk {
public:
    ListingEnd List(const std::wstring& directory, std::wstring_view pattern, EntryVisitor visit) override {
        return ListDirectory(directory, pattern, visit);
    }
    DWORD Attributes(const std::wstring& path) override { return GetFileAttributesW(LongPath(path).c_str()); }
    Outcome ProbeMove(const std::wstring& path, EntryFacts& facts) override;
    Outcome ProbeDeleteEmpty(const std::wstring& path, DWORD& attributes) override;

    Outcome Move(const std::wstring& from, const std::wstring& to, const FileIdentity& expected,
                 BeforeMove beforeMove) override;
    Outcome CreateFolder(const std::wstring& path, DWORD attributes) override;
    Outcome CreateEmptyFile(const std::wstring& path, DWORD attributes) override;
    Outcome DeleteEmptyFile(const std::wstring& path, DWORD& attributes) override;
    Outcome RemoveFolder(const std::wstring& path, DWORD& attributes) override;

    // Opens the file `path` itself, never what a link leads to.
    Outcome OpenEntry(const std::wstring& path, DWORD access, DWORD share, FileHandle& handle);
    // The identity of the file `path`, open as `handle`, whose folder the
    // open asked about. A run records what its folder's listing says, which
    // the handle's check just confirmed by name; only a file that must be
    // one very file (undo) asks its handle, with nothing between the check
    // and the move.
    FileIdentity Identity(const std::wstring& path, HANDLE handle, bool fromHandle = false) {
        const std::wstring folder = ParentOf(path);
        uint64_t index = fromHandle ? 0 : listed_.Find(folder, LastName(path));
        if (!index) index = FileIndexOf(handle);
        return index ? FileIdentity{FolderVolume(folder), index} : FileIdentity{};
    }
    Outcome OpenToMove(const std::wstring& path, FileHandle& handle) {
        return OpenEntry(path, DELETE | SYNCHRONIZE | FILE_READ_ATTRIBUTES, kShareAll, handle);
    }
    // Opens the file `path` for this caller alone, only while it holds nothing.
    Outcome OpenEmptyFile(const std::wstring& path, FileHandle& handle, DWORD& attributes);

private:
    bool IsEntryItself(HANDLE handle, const std::wstring& path);
    // Where the folder resolves, and the serial number of its volume, which its files share.
    const std::wstring& FolderFinalPath(const std::wstring& folder);
    DWORD FolderVolume(const std::wstring& folder) {
        FolderFinalPath(folder);
        return folderVolume_;
    }

    // The last folder asked for and where it resolves: the files of a walk come folder by folder.
    std::wstring folder_, folderFinal_;
    DWORD folderVolume_ = 0;
    FolderIndexes listed_;
};

Outcome FileSystem::OpenEntry(const std::wstring& path, DWORD access, DWORD share, FileHandle& handle) {
    if (const Outcome name = NameRule(path); name != Outcome::Done) return name;
    handle.reset(CreateFileW(LongPath(path).c_str(), access, share, nullptr, OPEN_EXISTING,
                             FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!handle) return FailureOf(GetLastError());
    return IsEntryItself(handle.get(), path) ? Outcome::Done : Outcome::Link;
}

// Under Wine a Linux link to a file carries no reparse bit, and an open even
// with FILE_FLAG_OPEN_REPARSE_POINT reaches its target, whose path the handle
// then reports: a file is itself only where it resolves to its own folder and
// its own name. (On Windows the walks already pass over entries with the
// reparse bit, and that open would take the link itself, never its target.)
// One question per file: each costs a round trip to the Wine server.
bool FileSystem::IsEntryItself(HANDLE handle, const std::wstring& path) {
    const std::wstring& folder = FolderFinalPath(ParentOf(path));
    const std::wstring final = FinalPath(handle);
    if (folder.empty() || final.empty()) return false;
    const std::wstring_view name = LastName(path);
    return final.size() == folder.size() + 1 + name.size() && final[folder.size()] == L'\\' &&
           SameName(std::wstring_view(final).substr(0, folder.size()), folder) &&
           SameName(std::wstring_view(final).substr(folder.size() + 1), name);
}

const std::wstring& FileSystem::FolderFinalPath(const std::wstring& folder) {
    if (folder == folder_) return folderFinal_;
    const FileHandle handle(CreateFileW(LongPath(folder).c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                                        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    folderFinal_ = handle ? FinalPath(handle.get()) : std::wstring();
    folderVolume_ = handle ? VolumeSerialOf(handle.get()) : 0;
    // A root resolves with its backslash ("\\?\C:\"); the names beneath it add their own.
    if (!folderFinal_.empty() && folderFinal_.back() == L'\\') folderFinal_.pop_back();
    folder_ = handle ? folder : std::wstring();
    return folderFinal_;
}

// The checks a plan asks for go through the very opens the changes use.
Outcome FileSystem::ProbeMove(const std::wstring& path, EntryFacts& facts) {
    FileHandle file;
    if (const Outcome opened = OpenToMove(path, file); opened != Outcome::Done) return opened;
    FILE_BASIC_INFO basic{};
    LARGE_INTEGER size{};
    if (!GetFileInformationByHandleEx(file.get(), FileBasicInfo, &basic, sizeof basic) ||
        !GetFileSizeEx(file.get(), &size))
        return Outcome::Failed;
    facts = {basic.FileAttributes, size.QuadPart, Identity(path, file.get())};
    return Outcome::Done;
}

Outcome FileSystem::ProbeDeleteEmpty(const std::wstring& path, DWORD& attributes) {
    FileHandle file;
    return OpenEmptyFile(path, file, attributes);
}

Outcome FileSystem::Move(const std::wstring& from, const std::wstring& to, const FileIdentity& expected,
                         BeforeMove beforeMove) {
    if (const Outcome name = NameRule(to); name != Outcome::Done) return name;
    FileHandle file;
    if (const Outcome opened = OpenToMove(from, file); opened != Outcome::Done) return opened;
    // Asked of the handle that moves: the file checked is the file moved.
    const FileIdentity identity = Identity(from, file.get(), expected.Known());
    if (const Outcome same = IdentityRule(expected, identity); same != Outcome::Done) return same;
    beforeMove(identity);
    // Renamed through the handle that was checked: nothing can slip in between.
    const LongPath longTarget(to);
    const std::wstring_view target(longTarget.c_str());
    std::vector<char> buffer(sizeof(FILE_RENAME_INFO) + target.size() * sizeof(wchar_t));
    auto* const rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    rename->ReplaceIfExists = FALSE;
    rename->RootDirectory = nullptr;
    rename->FileNameLength = static_cast<DWORD>(target.size() * sizeof(wchar_t));
    target.copy(rename->FileName, target.size());
    rename->FileName[target.size()] = L'\0';
    if (SetFileInformationByHandle(file.get(), FileRenameInfo, rename, static_cast<DWORD>(buffer.size()))) {
        listed_.Forget(ParentOf(from), LastName(from));
        return Outcome::Done;
    }
    return FailureOf(GetLastError());
}

Outcome FileSystem::CreateFolder(const std::wstring& path, DWORD attributes) {
    if (const Outcome name = NameRule(path); name != Outcome::Done) return name;
    if (!CreateDirectoryW(LongPath(path).c_str(), nullptr)) return FailureOf(GetLastError());
    if (attributes) SetFileAttributesW(LongPath(path).c_str(), attributes);
    return Outcome::Done;
}

Outcome FileSystem::CreateEmptyFile(const std::wstring& path, DWORD attributes) {
    if (const Outcome name = NameRule(path); name != Outcome::Done) return name;
    // CREATE_NEW: whatever has the name meanwhile stays as it is.
    const FileHandle file(CreateFileW(LongPath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      attributes ? attributes : FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file) return Outcome::Done;
    return FailureOf(GetLastError());
}

Outcome FileSystem::OpenEmptyFile(const std::wstring& path, FileHandle& file, DWORD& attributes) {
    if (const Outcome opened = OpenEntry(path, DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES, 0, file);
        opened != Outcome::Done)
        return opened;
    FILE_BASIC_INFO basic{};
    LARGE_INTEGER size{};
    if (!GetFileInformationByHandleEx(file.get(), FileBasicInfo, &basic, sizeof basic) ||
        !GetFileSizeEx(file.get(), &size))
        return Outcome::Failed;
    attributes = basic.FileAttributes;
    return EmptyFileRule(size.QuadPart);
}

// Opened for this caller alone, so nobody writes to it meanwhile, measured
// through that handle and deleted through it. A read-only file loses that
// bit only once it is known to be empty.
Outcome FileSystem::DeleteEmptyFile(const std::wstring& path, DWORD& attributes) {
    FileHandle file;
    if (const Outcome opened = OpenEmptyFile(path, file, attributes); opened != Outcome::Done) return opened;
    if (attributes & FILE_ATTRIBUTE_READONLY) {
        FILE_BASIC_INFO cleared{};
        const DWORD rest = attributes & ~FILE_ATTRIBUTE_READONLY;
        // 0 would mean "leave the attributes as they are".
        cleared.FileAttributes = rest ? rest : FILE_ATTRIBUTE_NORMAL;
        if (!SetFileInformationByHandle(file.get(), FileBasicInfo, &cleared, sizeof cleared)) return Outcome::Failed;
    }
    FILE_DISPOSITION_INFO disposition{TRUE};
    return SetFileInformationByHandle(file.get(), FileDispositionInfo, &disposition, sizeof disposition)
               ? Outcome::Done
               : Outcome::Failed;
}

Outcome FileSystem::RemoveFolder(const std::wstring& path, DWORD& attributes) {
    if (const Outcome name = NameRule(path); name != Outcome::Done) return name;
    attributes = GetFileAttributesW(LongPath(path).c_str());
    if (const Outcome rule = RemovalRule(attributes); rule != Outcome::Done) return rule;
    return RemoveDirectoryW(LongPath(path).c_str()) ? Outcome::Done : FailureOf(GetLastError());
}

FileSystem fileSystem;

// The entry `path` names in its folder's listing, as a file system matches a
// name: the very name first, else one equal but for letter case.
bool Listed(Disk& disk, const std::wstring& path, EntryFacts& facts) {
    const std::wstring_view name = LastName(path);
    bool exact = false, found = false;
    disk.List(WithBackslash(ParentOf(path)), name, [&](const DirectoryEntry& entry) {
        exact = CompareNames(entry.name, name) == 0;
        if (exact || (!found && SameName(entry.name, name))) {
            facts = {entry.attributes, entry.size, {}};
            found = true;
        }
        return !exact;
    });
    return found;
}

}  // namespace

// A disk that only lists tells what its listing shows; nothing there can be in use.
Outcome Disk::ProbeMove(const std::wstring& path, EntryFacts& facts) {
    if (const Outcome name = NameRule(path); name != Outcome::Done) return name;
    return EntryRule(Listed(*this, path, facts) ? facts.attributes : INVALID_FILE_ATTRIBUTES);
}

Outcome Disk::ProbeDeleteEmpty(const std::wstring& path, DWORD& attributes) {
    EntryFacts facts;
    if (const Outcome entry = ProbeMove(path, facts); entry != Outcome::Done) return entry;
    attributes = facts.attributes;
    return EmptyFileRule(facts.size);
}

Outcome NameRule(std::wstring_view path) {
    return EndsInDotOrSpace(LastName(path)) ? Outcome::LookAlike : Outcome::Done;
}

Outcome EntryRule(DWORD attributes) {
    if (attributes == INVALID_FILE_ATTRIBUTES) return Outcome::Gone;
    return attributes & FILE_ATTRIBUTE_REPARSE_POINT ? Outcome::Link : Outcome::Done;
}

Outcome RoomRule(DWORD taken, DWORD folder) {
    if (taken != INVALID_FILE_ATTRIBUTES) return Outcome::NameTaken;
    return folder != INVALID_FILE_ATTRIBUTES && (folder & FILE_ATTRIBUTE_DIRECTORY) ? Outcome::Done : Outcome::Gone;
}

Outcome IdentityRule(const FileIdentity& expected, const FileIdentity& actual) {
    return expected.Known() && actual != expected ? Outcome::NotTheFile : Outcome::Done;
}

Outcome EmptyFileRule(int64_t size) { return size == 0 ? Outcome::Done : Outcome::HoldsData; }

// Windows refuses to remove a read-only folder (ERROR_ACCESS_DENIED); Wine
// removes one (a Linux folder without write bits, which it lists as
// read-only) as if it were not. The rule is Windows's, on both: the folder
// stays, and a plan expects it to.
Outcome RemovalRule(DWORD attributes) {
    if (const Outcome entry = EntryRule(attributes); entry != Outcome::Done) return entry;
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return Outcome::NotAFolder;
    return attributes & FILE_ATTRIBUTE_READONLY ? Outcome::ReadOnly : Outcome::Done;
}

Outcome NameFault(const DirectoryEntry& entry) {
    if (entry.ownFolder) return Outcome::OwnFolder;
    if (HoldsForbiddenCharacter(entry.name)) return Outcome::ForbiddenName;
    return EndsInDotOrSpace(entry.name) ? Outcome::LookAlike : Outcome::Done;
}

bool IsWorkable(Disk& disk, const std::wstring& directory, const DirectoryEntry& entry) {
    const Outcome fault = entry.IsLink() ? Outcome::Link : NameFault(entry);
    if (fault == Outcome::Done) return true;
    disk.PassOver(directory + std::wstring(entry.name), fault);
    return false;
}

Disk& RealDisk() { return fileSystem; }

const char* OutcomeWords(Outcome outcome) {
    switch (outcome) {
        case Outcome::Done:
            return "done";
        case Outcome::NameTaken:
            return "the new name is taken";
        case Outcome::Link:
            return "a link";
        case Outcome::LookAlike:
            return "a name the system would read as another one";
        case Outcome::InUse:
            return "in use by another program";
        case Outcome::Gone:
            return "not there";
        case Outcome::HoldsData:
            return "holds data";
        case Outcome::NotEmpty:
            return "not empty";
        case Outcome::ReadOnly:
            return "a read-only folder";
        case Outcome::NotAFolder:
            return "a file where a folder should be";
        case Outcome::ForbiddenName:
            return "a name Windows cannot hold";
        case Outcome::NotTheFile:
            return "not the file the run moved";
        case Outcome::OwnFolder:
            return "the program's own folder";
        case Outcome::InvalidName:
            return "the new name is not a valid file name";
        case Outcome::OutsideRow:
            return "the category leads outside the row";
        case Outcome::Failed:
            return "refused by the system";
    }
    return "refused by the system";
}
