#pragma once
// The disk as the batch operations see it: what they read and the four
// changes they make, each guarded by the safety rules in one place.
#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "toolkit/directory_walk.h"
#include "toolkit/function_ref.h"

// Why a change was not made (or `Done` when it was).
enum class Outcome {
    Done,
    NameTaken,      // something already has the new name: nothing is ever replaced
    Link,           // the entry, or a folder on the way, is a link: what is behind it is not ours
    LookAlike,      // a name the path calls would read as another one
    InUse,          // another program holds it
    Gone,           // it is not there (any more)
    HoldsData,      // a file to be deleted while empty holds data
    NotEmpty,       // a folder to be removed still holds something
    ReadOnly,       // a folder to be removed is read-only: Windows refuses to remove one
    NotAFolder,     // a folder on the way is a file
    ForbiddenName,  // a name no Windows name may be (a Linux name holding "\\" or a line feed)
    NotTheFile,     // another file than the one expected has the name now
    OwnFolder,      // the program's own folder: its settings and journals are never batch material
    InvalidName,    // the new name is no valid file name
    OutsideRow,     // a category that leads outside the row
    Failed,         // any other refusal of the system
};

// What identifies a file on its volume whatever its name: the volume's
// serial number and the file's index, both kept by a rename or a move.
struct FileIdentity {
    DWORD volume = 0;
    uint64_t index = 0;
    bool Known() const { return volume != 0 || index != 0; }
    bool operator==(const FileIdentity&) const = default;
};

// Told the identity of the file about to move, once every check has passed.
using BeforeMove = FunctionRef<void(const FileIdentity&)>;

// What a disk tells of one entry before a change to it.
struct EntryFacts {
    DWORD attributes = 0;
    int64_t size = 0;
    FileIdentity identity;  // unknown where the disk can't tell
};

class Disk {
public:
    virtual ~Disk() = default;

    // Reads.
    virtual ListingEnd List(const std::wstring& directory, std::wstring_view pattern, EntryVisitor visit) = 0;
    // The attributes of `path` as the path calls see it; INVALID_FILE_ATTRIBUTES when it is not there.
    virtual DWORD Attributes(const std::wstring& path) = 0;
    // True when the disk is the real one (a preview lays planned changes over it).
    virtual bool IsReal() const { return true; }

    // What a change would meet, asked without making it: the same checks as
    // the change itself, up to the act. A plan asks these of the disk below it.
    // Moving the file `path` away; `facts` receives what it is.
    virtual Outcome ProbeMove(const std::wstring& path, EntryFacts& facts);
    // Deleting the file `path` while empty; `attributes` receives its own.
    virtual Outcome ProbeDeleteEmpty(const std::wstring& path, DWORD& attributes);

    // Changes. `attributes` receives what the deleted or removed entry carried.
    // Moves the file `from` to `to`; never replaces anything, never moves
    // through a link. When `expected` is known, only that very file moves.
    Outcome MoveFile(const std::wstring& from, const std::wstring& to, const FileIdentity& expected = {}) {
        return Move(from, to, expected, [](const FileIdentity&) {});
    }
    // MoveFile, telling `beforeMove` the file's identity right before the act.
    virtual Outcome Move(const std::wstring& from, const std::wstring& to, const FileIdentity& expected,
                         BeforeMove beforeMove) = 0;
    // Creates the one folder `path`, whose parent exists, with `attributes` (0: as the system makes it).
    virtual Outcome CreateFolder(const std::wstring& path, DWORD attributes) = 0;
    // Creates the empty file `path` with `attributes`, only where nothing has that name.
    virtual Outcome CreateEmptyFile(const std::wstring& path, DWORD attributes) = 0;
    // Deletes the file `path` only while it holds nothing.
    virtual Outcome DeleteEmptyFile(const std::wstring& path, DWORD& attributes) = 0;
    // Removes the empty folder `path`.
    virtual Outcome RemoveFolder(const std::wstring& path, DWORD& attributes) = 0;

    // An entry a walk or an operation leaves alone, and why. The file system
    // itself has nothing to do with it; a batch's door records it.
    virtual void PassOver(const std::wstring& /*path*/, Outcome /*why*/) {}
};

// Why a walk must not join `entry`'s name into a path and act on it: the
// program's own folder, a forbidden character or a look-alike; Done when it may.
Outcome NameFault(const DirectoryEntry& entry);
// True when a walk may join `entry`'s name to `directory` (ending with "\")
// and act on it. Otherwise `disk` is told why it is passed over: a link,
// which may lead out of the tree or back into it (renaming a link to a file
// would move the link, on some systems what it leads to), or its NameFault.
bool IsWorkable(Disk& disk, const std::wstring& directory, const DirectoryEntry& entry);

// The rulebook: what a change meets, decided from what a disk tells of the
// entries it touches. The file system and a plan both decide through these,
// so a rule mended here holds for a preview and its run alike.
// A path whose last name the path calls would read as another one.
Outcome NameRule(std::wstring_view path);
// The entry a change acts on, from its attributes: gone, a link, or none of those.
Outcome EntryRule(DWORD attributes);
// A new entry at a path, from the attributes there and of the folder that is
// to hold it. The file system's own changes leave this to the system, in the
// one call that acts (a check before it would leave a gap); this is what
// that call answers, for a plan.
Outcome RoomRule(DWORD taken, DWORD folder);
// A move that must be of one very file, from the identity it expects and the one the file has.
Outcome IdentityRule(const FileIdentity& expected, const FileIdentity& actual);
// A file deleted only while empty, from its size.
Outcome EmptyFileRule(int64_t size);
// A folder to remove, from its attributes, before what it holds counts.
Outcome RemovalRule(DWORD attributes);

// The file system itself.
Disk& RealDisk();

// The plain words for an outcome, as the journal and the tests read them.
const char* OutcomeWords(Outcome outcome);
