// Listing the files beneath a directory, and pumping the thread's messages meanwhile.
#include "toolkit/enumerate.h"

#include <windows.h>

#include "toolkit/entry_search.h"

namespace {

// The longest a walk or a batch goes without dispatching messages: short
// enough that the windows answer at once, long enough that the dispatch
// costs nothing next to the file-system calls.
constexpr ULONGLONG kPumpIntervalMs = 5;

// One walk's fixed inputs.
struct Walk {
    TextArray pieces;
    bool withPath;
    bool recursive;
    StopCheck stop;
    TextArray& results;

    // False once the walk is asked to stop.
    bool Continue() const { return !(PumpMessagesAtPace() && stop && stop()); }
    bool ListFiles(const Text& directory) const;
    bool Visit(const Text& directory) const;
};

bool Walk::ListFiles(const Text& directory) const {
    EntrySearch search;
    for (const Text& piece : pieces) {
        for (Text name = search.First(directory + piece, EntrySearch::Kind::Files); !name.empty();
             name = search.Next()) {
            results.push_back(withPath ? directory + name : name);
            if (!Continue()) return false;
        }
    }
    return true;
}

// One level: its own files first, then each subdirectory's subtree.
bool Walk::Visit(const Text& directory) const {
    Text base = directory;
    if (!EndsWithBackslash(base)) base += '\\';
    if (!ListFiles(base)) return false;
    if (!recursive) return true;
    EntrySearch search;
    for (Text name = search.First(base + "*.*", EntrySearch::Kind::Directories); !name.empty(); name = search.Next()) {
        // A link may lead out of the tree or back into it: never followed.
        if (name == "." || name == ".." || search.IsReparsePoint()) continue;
        if (!Visit(base + name) || !Continue()) return false;
    }
    return true;
}

}  // namespace

int EnumerateFiles(const Text& directory, const Text& patterns, TextArray& results, bool withPath, bool recursive,
                   StopCheck stop) {
    if (!recursive) results.clear();
    // An empty directory would read as the root of the current drive.
    if (directory.empty()) return static_cast<int>(results.size());
    // Empty pieces are dropped: they would search the bare directory path.
    Walk walk{{}, withPath, recursive, stop, results};
    SplitText(patterns, "|", walk.pieces);
    walk.Visit(directory);
    // However short the walk, what arrived meanwhile is handled before it returns.
    PumpMessages();
    return static_cast<int>(results.size());
}

void PumpMessages() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // Taken from the loop that owns it: hand it back, or the program
            // would outlive its window.
            PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

bool PumpMessagesAtPace() {
    static ULONGLONG lastDispatch = 0;
    const ULONGLONG now = GetTickCount64();
    if (now - lastDispatch < kPumpIntervalMs) return false;
    PumpMessages();
    lastDispatch = now;
    return true;
}
