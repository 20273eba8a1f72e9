// The door of a batch run.
#include "operations/batch_door.h"

#include "toolkit/directory_walk.h"

namespace {

using Kind = JournalEntry::Kind;

}  // namespace

Outcome BatchDoor::Count(Outcome outcome, int& counter) {
    if (outcome == Outcome::Done) {
        ++counter;
        return outcome;
    }
    journal_.Write(JournalEntry::NotDone(OutcomeWords(outcome)));
    ++totals_.passedOver[OutcomeWords(outcome)];
    ++rowPassedOver_;
    return outcome;
}

BatchDoor::BatchDoor(Disk& disk, Journal& journal, const std::wstring& ownFolder)
    : disk_(disk),
      journal_(journal),
      ownFolder_(ownFolder),
      ownParent_(std::wstring_view(ownFolder_).substr(0, ownFolder_.size() - LastName(ownFolder_).size())),
      ownName_(LastName(ownFolder_)) {}

ListingEnd BatchDoor::List(const std::wstring& directory, std::wstring_view pattern, EntryVisitor visit) {
    // Listed directories end with a backslash, as the parent does.
    if (!SameName(directory, ownParent_)) return disk_.List(directory, pattern, visit);
    return disk_.List(directory, pattern, [&](const DirectoryEntry& entry) {
        if (!entry.IsDirectory() || !SameName(entry.name, ownName_)) return visit(entry);
        DirectoryEntry own = entry;
        own.ownFolder = true;
        return visit(own);
    });
}

bool BatchDoor::InOwnFolder(std::wstring_view path) const {
    if (ownFolder_.empty() || path.size() < ownFolder_.size()) return false;
    if (path.size() > ownFolder_.size() && path[ownFolder_.size()] != L'\\') return false;
    return SameName(path.substr(0, ownFolder_.size()), ownFolder_);
}

Outcome BatchDoor::Move(const std::wstring& from, const std::wstring& to, const FileIdentity& expected,
                        BeforeMove beforeMove) {
    // A file that already has its new path stays as it is: nothing to do, nothing to record.
    if (SameName(from, to)) return Outcome::Done;
    bool announced = false;
    Outcome outcome = Outcome::OwnFolder;
    if (!InOwnFolder(from) && !InOwnFolder(to))
        outcome = disk_.Move(from, to, expected, [&](const FileIdentity& identity) {
            journal_.Write(JournalEntry::Move(from, to, identity));
            announced = true;
            beforeMove(identity);
        });
    // A move refused before the act gets its line now, followed by the reason.
    if (!announced) journal_.Write(JournalEntry::Move(from, to));
    outcome = Count(outcome, totals_.moved);
    if (outcome == Outcome::Done) ++rowChanged_;
    return outcome;
}

Outcome BatchDoor::CreateFolder(const std::wstring& path, DWORD attributes) {
    // A folder made plain says nothing of its attributes.
    journal_.Write(
        JournalEntry::Change(Kind::CreateFolder, path, attributes ? std::optional(attributes) : std::nullopt));
    return Count(InOwnFolder(path) ? Outcome::OwnFolder : disk_.CreateFolder(path, attributes), totals_.foldersCreated);
}

Outcome BatchDoor::CreateEmptyFile(const std::wstring& path, DWORD attributes) {
    journal_.Write(JournalEntry::Change(Kind::CreateFile, path, attributes));
    return Count(InOwnFolder(path) ? Outcome::OwnFolder : disk_.CreateEmptyFile(path, attributes),
                 totals_.filesCreated);
}

// The attributes go into the line before the change, so an undo can give them back.
Outcome BatchDoor::DeleteEmptyFile(const std::wstring& path, DWORD& attributes) {
    journal_.Write(JournalEntry::Change(Kind::DeleteFile, path, disk_.Attributes(path)));
    return Count(InOwnFolder(path) ? Outcome::OwnFolder : disk_.DeleteEmptyFile(path, attributes),
                 totals_.filesDeleted);
}

Outcome BatchDoor::RemoveFolder(const std::wstring& path, DWORD& attributes) {
    journal_.Write(JournalEntry::Change(Kind::RemoveFolder, path, disk_.Attributes(path)));
    return Count(InOwnFolder(path) ? Outcome::OwnFolder : disk_.RemoveFolder(path, attributes), totals_.foldersRemoved);
}

void BatchDoor::PassOver(const std::wstring& path, Outcome why) { PassOver(path, OutcomeWords(why)); }

void BatchDoor::PassOver(const std::wstring& path, const char* words) {
    journal_.Write(JournalEntry::PassedOver(path, words));
    ++totals_.passedOver[words];
    ++rowPassedOver_;
}
