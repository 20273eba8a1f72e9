// Benchmark: each batch operation against the plainest loop of the same Windows calls, in one run.
#include <windows.h>
// These need the base types declared first.
#include <commctrl.h>
#include <objbase.h>
#include <psapi.h>
#include <shlobj.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cwchar>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/commands.h"
#include "app/executable.h"
#include "app/startup.h"
#include "bench/fixtures.h"
#include "operations/journal.h"
#include "stores/config_store.h"
#include "tests/support/chooser_answer.h"
#include "tests/support/journal_tools.h"
#include "tests/support/list_cells.h"
#include "toolkit/enumerate.h"
#include "toolkit/handle.h"
#include "toolkit/paths.h"
#include "toolkit/text.h"
#include "windows/main_window.h"

namespace {

constexpr int kRepetitions = 5;
constexpr double kPauseSeconds = 0.010;  // the pause prescribed after each row or moved file

struct Row {
    std::string workload;
    std::string ours;
    std::string baseline;
    std::string ratio;
    std::string target;
    bool met;
};

std::string Format(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// One side of a comparison: an untimed setup, then the run, which answers
// the seconds it took, or a negative number when it failed.
struct Side {
    std::function<void()> setup;
    std::function<double()> run;
};

double Timed(const std::function<void()>& run) {
    const double start = Now();
    run();
    return Now() - start;
}

struct Comparison {
    double ours = 0;  // medians, in seconds
    double baseline = 0;
    double ratio = 0;  // the median of the repetitions' ratios, and their range
    double lowest = 0;
    double highest = 0;
};

// Ours and the baseline take turns within each repetition (ours, baseline,
// ours, baseline, ...), so that whatever else the machine does meanwhile
// falls on both alike. `excluded` seconds of each of our runs are not ours
// (the prescribed pauses).
Comparison Compare(const Side& ours, const Side& baseline, double excluded = 0) {
    std::vector<double> oursTimes, baselineTimes, ratios;
    for (int repetition = 0; repetition < kRepetitions; ++repetition) {
        ours.setup();
        const double oursTime = ours.run() - excluded;
        baseline.setup();
        const double baselineTime = baseline.run();
        if (oursTime < 0 || baselineTime <= 0) continue;
        oursTimes.push_back(oursTime);
        baselineTimes.push_back(baselineTime);
        ratios.push_back(oursTime / baselineTime);
    }
    Comparison result;
    if (ratios.empty()) return result;
    result.ours = Median(oursTimes);
    result.baseline = Median(baselineTimes);
    result.ratio = Median(ratios);
    result.lowest = ratios.front();
    result.highest = ratios.back();
    return result;
}

Row RatioRow(const std::string& workload, const Comparison& comparison, double limit) {
    if (comparison.ratio <= 0) return {workload, "failed", "failed", "-", Format("<= %gx", limit), false};
    return {
        workload,
        Format("%.3f s", comparison.ours),
        Format("%.3f s", comparison.baseline),
        Format("%.2fx", comparison.ratio) + Format(" (%.2f-", comparison.lowest) + Format("%.2f)", comparison.highest),
        Format("<= %gx", limit),
        comparison.ratio <= limit};
}

Text Narrow(const std::wstring& wide) {
    Text text;
    ToAnsiExact(wide, text);
    return text;
}

// The folder of this program and of the ones it compares, with its backslash.
std::wstring BenchFolderPath() {
    const std::wstring path = ExecutablePath();
    return path.substr(0, path.rfind(L'\\') + 1);
}

// The median seconds of `kRepetitions` runs.
double MedianTime(const std::function<void()>& run) {
    std::vector<double> times;
    for (int repetition = 0; repetition < kRepetitions; ++repetition) times.push_back(Timed(run));
    return Median(times);
}

// A main window made as start-up makes it (menu, drop target, skin 8), over a
// settings file in a temporary folder.
class ProgramWindow {
public:
    // Over `documents` when given (another process's runs may be there), else a folder of its own.
    explicit ProgramWindow(const std::wstring& documents = {}) : wiring_(ApplicationWiring()) {
        if (documents.empty()) ownDocuments_.emplace(L"documents");
        // As start-up does: the skin library is then found beside this program.
        const std::wstring program = ExecutablePath();
        EnterExecutableDirectory(program);
        CreateDropTarget();
        BuildConfigStore(Narrow(documents.empty() ? ownDocuments_->Path() : documents), program);
        window_ = CreateMainWindow(GetModuleHandleW(nullptr), wiring_);
    }
    ~ProgramWindow() {
        if (IsWindow(window_)) DestroyWindow(window_);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        }
        ReleaseConfigStore();
        DestroyDropTarget();
    }
    ProgramWindow(const ProgramWindow&) = delete;
    ProgramWindow& operator=(const ProgramWindow&) = delete;

    HWND Handle() const { return window_; }
    // Runs the menu command over the one row `directory`, as a click would.
    void Run(UINT command, const std::wstring& directory) const {
        RemoveAllRows();
        AddDirectoryRow(directory);
        Command(command);
    }
    // Runs the menu command over the rows there are.
    void Command(UINT command) const { SendMessageW(window_, WM_COMMAND, command, 0); }
    // No rows, the list drawn so, and nothing left waiting to be drawn.
    void Clear() const {
        RemoveAllRows();
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
        RedrawWindow(window_, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    }

private:
    std::optional<BenchFolder> ownDocuments_;
    MainWindowWiring wiring_;
    HWND window_ = nullptr;
};

Row Enumerate(const std::wstring& tree, int files) {
    PathList ours;
    std::vector<std::wstring> raw;
    const Comparison comparison =
        Compare({[&] { ours.clear(); }, [&] { return Timed([&] { EnumerateFiles(tree, "*.*", ours, true, true); }); }},
                {[&] { raw.clear(); }, [&] { return Timed([&] { RawWalk(tree, raw); }); }});
    if (ours.size() != static_cast<size_t>(files) || raw.size() != static_cast<size_t>(files))
        std::fprintf(stderr, "enumerate: listed %zu and %zu of %d files\n", ours.size(), raw.size(), files);
    return RatioRow("enumerate " + std::to_string(files) + " files", comparison, 1.1);
}

// Folders of 100: Wine looks a name up by reading its whole folder, so
// one folder of 10,000 would measure that, not us.
void MakeRenameFixture(const std::wstring& row, int files) {
    RemoveTree(row, true);
    MakeFlatTree(row, files / 100, 100);
}

// True when the files beneath `directory` are `expected` (in any order);
// otherwise says so on stderr, as what `workload` left.
bool HasFiles(const char* workload, const std::wstring& directory, std::vector<std::wstring> expected) {
    std::vector<std::wstring> found;
    RawWalk(directory, found);
    std::sort(found.begin(), found.end());
    std::sort(expected.begin(), expected.end());
    if (found == expected) return true;
    std::fprintf(stderr, "%s: %zu files are not the %zu expected\n", workload, found.size(), expected.size());
    const auto [one, other] = std::mismatch(found.begin(), found.end(), expected.begin(), expected.end());
    if (one != found.end() && other != expected.end())
        std::fprintf(stderr, "  first difference: %ls found, %ls expected\n", one->c_str(), other->c_str());
    return false;
}

// One end of each renaming: `&Renaming::from` or `&Renaming::to`.
std::vector<std::wstring> PathsOf(const std::vector<Renaming>& renames, std::wstring Renaming::*end) {
    std::vector<std::wstring> paths;
    for (const Renaming& rename : renames) paths.push_back(rename.*end);
    return paths;
}

// True when the newest journal records `moves` moves; otherwise says so on stderr.
bool JournalHasMoves(int moves) {
    const std::vector<JournalSummary> journals = JournalsNewestFirst(JournalFolder(ConfigDirectory));
    const int recorded =
        journals.empty() ? 0 : static_cast<int>(LinesOf(journals.front().path, journal_words::kMove).size());
    if (recorded == moves) return true;
    std::fprintf(stderr, "rename: the newest journal records %d moves, not %d\n", recorded, moves);
    return false;
}

struct Latencies {
    std::vector<double> seconds;
    std::atomic<bool> running{false};
};

constexpr UINT kProbe = WM_APP + 77;

LRESULT CALLBACK RecordProbe(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data) {
    if (message == kProbe) {
        auto* latencies = reinterpret_cast<Latencies*>(data);
        latencies->seconds.push_back(Now() - static_cast<double>(lParam) / 1e6);
        return 0;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

// A message posted to the window every 5 ms while `run` goes on; the time each waited.
std::vector<double> ProbeWhile(HWND window, const std::function<void()>& run) {
    Latencies latencies;
    SetWindowSubclass(window, RecordProbe, 1, reinterpret_cast<DWORD_PTR>(&latencies));
    latencies.running = true;
    std::thread poster([&] {
        while (latencies.running) {
            PostMessageW(window, kProbe, 0, static_cast<LPARAM>(Now() * 1e6));
            Sleep(5);
        }
    });
    run();
    latencies.running = false;
    poster.join();
    MSG message;
    while (PeekMessageW(&message, window, kProbe, kProbe, PM_REMOVE)) DispatchMessageW(&message);
    RemoveWindowSubclass(window, RecordProbe, 1);
    return latencies.seconds;
}

// Renaming with its journal, each file checked and renamed through its own
// handle, against the same walk and one MoveFileW per file. A run that did
// not leave the names it should (or, ours, its journal) does not count.
std::vector<Row> Rename(const ProgramWindow& program, const std::wstring& row, int files) {
    std::vector<std::wstring> renamed;
    const auto setup = [&] {
        MakeRenameFixture(row, files);
        renamed = PathsOf(PlannedRenames(row), &Renaming::to);
    };
    const auto ours = [&] {
        const double seconds = Timed([&] { program.Run(IDM_RENAME, row); });
        return HasFiles("rename", row, renamed) && JournalHasMoves(files) ? seconds : -1;
    };
    const auto raw = [&] {
        const double seconds = Timed([&] { RawMoves(PlannedRenames(row)); });
        return HasFiles("plain rename", row, renamed) ? seconds : -1;
    };
    const Comparison comparison = Compare({setup, ours}, {setup, raw}, kPauseSeconds);  // one row, one pause
    MakeRenameFixture(row, files);
    std::vector<double> waits = ProbeWhile(program.Handle(), [&] { program.Run(IDM_RENAME, row); });
    const double p99 = Percentile(waits, 0.99) * 1000;
    const double worst = waits.empty() ? 0 : waits.back() * 1000;
    return {RatioRow("rename " + std::to_string(files) + " files (command, journal on)", comparison, 1.1),
            {"answer during that rename (p99, " + std::to_string(waits.size()) + " probes)", Format("%.1f ms", p99),
             "-", Format("max %.1f ms", worst), "<= 30 ms", !waits.empty() && p99 <= 30}};
}

// "撤销上次操作" after a rename of `files` files through the window, against
// one MoveFileW per file taking the same renames back, the last first. Each
// repetition renames first: an undo takes back the newest run, once. A run
// that did not bring every name back does not count.
Row Undo(const ProgramWindow& program, const std::wstring& row, int files) {
    std::vector<Renaming> renames;
    const auto renamed = [&](bool byCommand) {
        return [&, byCommand] {
            MakeRenameFixture(row, files);
            renames = PlannedRenames(row);
            if (!byCommand) return RawMoves(renames);
            program.Run(IDM_RENAME, row);
            HasFiles("rename before undo", row, PathsOf(renames, &Renaming::to));
        };
    };
    const auto ours = [&] {
        const double seconds = Timed([&] { program.Command(IDM_UNDO); });
        return HasFiles("undo", row, PathsOf(renames, &Renaming::from)) ? seconds : -1;
    };
    const auto raw = [&] {
        const double seconds = Timed([&] { RawMovesBack(renames); });
        return HasFiles("plain undo", row, PathsOf(renames, &Renaming::from)) ? seconds : -1;
    };
    return RatioRow("undo " + std::to_string(files) + " renames (command)",
                    Compare({renamed(true), ours}, {renamed(false), raw}), 1.3);
}

// Five categories over ten extensions, written as the configuration window writes them.
void WriteCategories() {
    const char* const categories[][3] = {{"图片", ".jpg", ".png"},
                                         {"视频", ".mp4", ".mov"},
                                         {"文档", ".doc", ".txt"},
                                         {"音乐", ".mp3", ".flac"},
                                         {"压缩", ".zip", ".rar"}};
    for (const auto& category : categories) {
        WriteSetting(category[1], category[0]);
        WriteSetting(category[2], category[0]);
    }
}

void MakeClassifyFixture(const std::wstring& row, int files) {
    static const wchar_t* const extensions[] = {L".jpg", L".png", L".mp4",  L".mov", L".doc",
                                                L".txt", L".mp3", L".flac", L".zip", L".rar"};
    RemoveTree(row, true);
    for (int folder = 0; folder < 10; ++folder) MakeDirectory(row + L"\\d" + std::to_wstring(folder));
    for (int file = 0; file < files; ++file)
        MakeFile(row + L"\\d" + std::to_wstring(file % 10) + L"\\f" + std::to_wstring(file) + extensions[file % 10], 1);
}

// What one prescribed 10 ms pause really lasts here: the platform's timer
// wakes a little late, and that is not our work.
double MeasuredPauseSeconds() {
    constexpr int kPauses = 100;
    return MedianTime([] {
               for (int pause = 0; pause < kPauses; ++pause) DelayPumping(10);
           }) /
           kPauses;
}

std::vector<Row> Classify(const ProgramWindow& program, const std::wstring& row, int files) {
    WriteCategories();
    const auto setup = [&] { MakeClassifyFixture(row, files); };
    const auto rawClassify = [&] {
        std::vector<std::wstring> found;
        RawWalk(row, found);
        for (const std::wstring& file : found) {
            const std::wstring name = file.substr(file.rfind(L'\\') + 1);
            const std::wstring folder = row + L"\\" + name.substr(name.rfind(L'.') + 1);
            CreateDirectoryW(folder.c_str(), nullptr);
            MoveFileW(file.c_str(), (folder + L"\\" + name).c_str());
        }
    };
    const Comparison comparison = Compare({setup, [&] { return Timed([&] { program.Run(IDM_CLASSIFY, row); }); }},
                                          {setup, [&] { return Timed(rawClassify); }});
    const double total = comparison.ours;
    const double raw = comparison.baseline;
    // Pauses: one per moved file, and one per row in the final removal pass.
    const int pauses = files + 1;
    const double pause = MeasuredPauseSeconds();
    const double perFile = (total - pause * pauses) / files * 1000;
    const double perFileNominal = (total - kPauseSeconds * pauses) / files * 1000;
    const std::string workload = "classify " + std::to_string(files) + " files (command)";
    return {{workload + ", beyond the pauses", Format("%.3f ms/file", perFile),
             Format("%.3f ms/file", raw / files * 1000), "-", "<= 1 ms/file", perFile <= 1.0},
            {"  the same beyond a nominal 10 ms (a pause lasts " + Format("%.2f ms here)", pause * 1000),
             Format("%.3f ms/file", perFileNominal), "-", "-", "-", true}};
}

// `chains` chains of `depth` folders that hold nothing but a zero-byte file at
// the bottom, and as many whose bottom file holds one byte.
void MakeRemovalFixture(const std::wstring& row, int chains, int depth) {
    RemoveTree(row, true);
    for (int chain = 0; chain < 2 * chains; ++chain) {
        std::wstring path = row + L"\\c" + std::to_wstring(chain);
        MakeDirectory(path);
        for (int level = 1; level < depth; ++level) {
            path += L"\\l" + std::to_wstring(level);
            MakeDirectory(path);
        }
        MakeFile(path + L"\\bottom.dat", chain % 2);
    }
}

Row RemoveEmpty(const ProgramWindow& program, const std::wstring& row, int chains, int depth) {
    const auto setup = [&] { MakeRemovalFixture(row, chains, depth); };
    const Comparison comparison =
        Compare({setup, [&] { return Timed([&] { program.Run(IDM_REMOVE_EMPTY, row); }); }},
                {setup, [&] { return Timed([&] { RawRemoveEmpty(row); }); }}, kPauseSeconds);  // one row, one pause
    const int folders = chains * depth;
    return RatioRow("remove empty dirs (" + std::to_string(folders) + " empty, " + std::to_string(folders) +
                        " not, depth " + std::to_string(depth) + ")",
                    comparison, 2.0);
}

// Starts `program` with `arguments`; its exit code, or nothing when it did not end within `timeout` ms.
std::optional<DWORD> RunChild(const std::wstring& program, const std::wstring& arguments, DWORD timeout) {
    std::wstring commandLine = L"\"" + program + L"\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
        return std::nullopt;
    std::optional<DWORD> exitCode;
    if (WaitForSingleObject(process.hProcess, timeout) == WAIT_OBJECT_0) {
        DWORD code = 0;
        GetExitCodeProcess(process.hProcess, &code);
        exitCode = code;
    } else {
        TerminateProcess(process.hProcess, 1);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return exitCode;
}

Row Memory(const std::wstring& tree, int files) {
    const auto kilobytes = RunChild(ExecutablePath(), L"--list \"" + tree + L"\"", 600000);
    const double megabytes = kilobytes ? static_cast<double>(*kilobytes) / 1024 : 0;
    return {"peak working set after listing " + std::to_string(files) + " files",
            Format("%.1f MB", megabytes),
            "-",
            "-",
            "<= 64 MB",
            kilobytes && megabytes <= 64};
}

// The peak working set of renaming `files` files with the command, in a
// process of its own, and that of undoing those renames in another.
std::vector<Row> RenameAndUndoMemory(const std::wstring& tree, int files) {
    const BenchFolder documents(L"memory-documents");
    const auto peakOf = [&](const wchar_t* step) {
        const auto kilobytes = RunChild(
            ExecutablePath(), std::wstring(step) + L" \"" + tree + L"\" \"" + documents.Path() + L"\"", 1800000);
        return kilobytes ? static_cast<double>(*kilobytes) / 1024 : 0.0;
    };
    std::vector<std::wstring> before;
    RawWalk(tree, before);
    const double rename = peakOf(L"--rename-peak"), undo = peakOf(L"--undo-peak");
    const bool restored = HasFiles("undo of the memory workload", tree, before);
    const std::string count = std::to_string(files);
    return {{"peak working set renaming " + count + " files (command)", Format("%.1f MB", rename), "-", "-", "-",
             rename > 0},
            {"peak working set undoing those renames (command)", Format("%.1f MB", undo), "-", "-", "<= the rename's",
             restored && undo > 0 && undo <= rename}};
}

struct WindowSearch {
    DWORD process;
    bool found;
};

BOOL CALLBACK FindVisibleWindow(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<WindowSearch*>(data);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search->process && IsWindowVisible(window)) {
        search->found = true;
        return FALSE;
    }
    return TRUE;
}

// Seconds from the start of `program` until a window of it is visible; it is then closed.
std::optional<double> TimeToWindow(const std::wstring& program) {
    std::wstring commandLine = L"\"" + program + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    const double start = Now();
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
        return std::nullopt;
    WindowSearch search{process.dwProcessId, false};
    std::optional<double> shown;
    while (Now() - start < 30) {
        EnumWindows(FindVisibleWindow, reinterpret_cast<LPARAM>(&search));
        if (search.found) {
            shown = Now() - start;
            break;
        }
        if (WaitForSingleObject(process.hProcess, 1) == WAIT_OBJECT_0) break;
    }
    EnumWindows(
        [](HWND window, LPARAM id) -> BOOL {
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner == static_cast<DWORD>(id)) PostMessageW(window, WM_CLOSE, 0, 0);
            return TRUE;
        },
        static_cast<LPARAM>(process.dwProcessId));
    if (WaitForSingleObject(process.hProcess, 10000) != WAIT_OBJECT_0) TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return shown;
}

Row StartUp() {
    const std::wstring directory = BenchFolderPath();
    const auto timeToWindow = [](const std::wstring& program) {
        return [program] { return TimeToWindow(program).value_or(-1); };
    };
    return RatioRow("start-up to a visible window",
                    Compare({[] {}, timeToWindow(directory + L"Sorvane.exe")},
                            {[] {}, timeToWindow(directory + L"bench_minimal_window.exe")}),
                    1.5);
}

void ReportRowCount(const char* workload, int expected) {
    if (RowCount() != expected) std::fprintf(stderr, "%s: %d rows, not %d\n", workload, RowCount(), expected);
}

// From OK in the chooser until the new rows are drawn, against the same
// chooser answered alike, then listing the folder and putting its rows into
// the same list with its drawing held. The chooser takes its time to close,
// the same on both sides.
Row Load(const ProgramWindow& program, const std::wstring& folder, int folders) {
    const auto load = [&] {
        const ChooserAnswer answer(folder);
        SendMessageW(program.Handle(), WM_COMMAND, IDM_LOAD, 0);
        UpdateWindow(DirectoryListHandle());
        const double end = Now();
        ReportRowCount("load", folders);
        return answer.PressedAt() ? end - SecondsOf(answer.PressedAt()) : -1;
    };
    const auto raw = [&] {
        const ChooserAnswer answer(folder);
        BROWSEINFOW browse{};
        browse.lpszTitle = L"选择总目录";
        const CoTaskMemory item(SHBrowseForFolderW(&browse));
        wchar_t chosen[MAX_PATH] = {};
        if (!item || !SHGetPathFromIDListW(static_cast<PCIDLIST_ABSOLUTE>(item.get()), chosen)) return -1.0;
        RawLoad(DirectoryListHandle(), chosen);
        const double end = Now();
        ReportRowCount("plain load", folders);
        return answer.PressedAt() ? end - SecondsOf(answer.PressedAt()) : -1;
    };
    const auto clear = [&] { program.Clear(); };
    return RatioRow("load " + std::to_string(folders) + " subfolders (command, through the real window)",
                    Compare({clear, load}, {clear, raw}), 1.5);
}

// A drop of `paths` onto the program's list until its rows are drawn, against
// the same rows put into the same list with its drawing held.
Row Drop(const ProgramWindow& program, const std::vector<std::wstring>& paths) {
    HDROP drop = nullptr;
    const auto setup = [&] {
        program.Clear();
        drop = MakeDrop(paths);
    };
    const auto ours = [&] {
        return Timed([&] {
            SendMessageW(DirectoryListHandle(), WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
            UpdateWindow(DirectoryListHandle());
        });
    };
    const auto raw = [&] { return Timed([&] { RawDrop(DirectoryListHandle(), drop); }); };
    const Comparison comparison = Compare({setup, ours}, {setup, raw});
    ReportRowCount("drop", static_cast<int>(paths.size()));
    return RatioRow("drop " + std::to_string(paths.size()) + " folders", comparison, 1.5);
}

void PrintTable(const std::vector<Row>& rows) {
    std::printf("%-60s %16s %16s %26s %14s %s\n", "workload", "ours", "baseline", "ratio (range)", "target", "met");
    for (const Row& row : rows)
        std::printf("%-60s %16s %16s %26s %14s %s\n", row.workload.c_str(), row.ours.c_str(), row.baseline.c_str(),
                    row.ratio.c_str(), row.target.c_str(),
                    row.target == "-" ? "-"
                    : row.met         ? "yes"
                                      : "NO");
}

// The child of the memory workload: lists the tree, answers its peak working set in KiB.
int ListAndReportPeak(const wchar_t* tree) {
    PathList files;
    EnumerateFiles(tree, "*.*", files, true, true);
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof(counters);
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters));
    return static_cast<int>(counters.PeakWorkingSetSize / 1024);
}

// The children of the memory workload: the command over `tree` in a window
// over `documents`; each answers its peak working set in KiB.
int RunAndReportPeak(UINT command, const wchar_t* tree, const wchar_t* documents) {
    {
        const ProgramWindow program(documents);
        if (command == IDM_UNDO)
            program.Command(IDM_UNDO);
        else
            program.Run(command, tree);
    }
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof(counters);
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters));
    return static_cast<int>(counters.PeakWorkingSetSize / 1024);
}

}  // namespace

// True when no workload was named on the command line, or this one was.
bool Wanted(int argc, wchar_t** argv, const wchar_t* workload) {
    if (argc < 2) return true;
    for (int i = 1; i < argc; ++i)
        if (std::wcscmp(argv[i], workload) == 0) return true;
    return false;
}

int wmain(int argc, wchar_t** argv) {
    if (argc == 3 && std::wcscmp(argv[1], L"--list") == 0) return ListAndReportPeak(argv[2]);
    if (argc == 4 && std::wcscmp(argv[1], L"--rename-peak") == 0) return RunAndReportPeak(IDM_RENAME, argv[2], argv[3]);
    if (argc == 4 && std::wcscmp(argv[1], L"--undo-peak") == 0) return RunAndReportPeak(IDM_UNDO, argv[2], argv[3]);
    const INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_LISTVIEW_CLASSES | ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&controls);
    const HRESULT com = OleInitialize(nullptr);
    const auto wanted = [&](const wchar_t* workload) { return Wanted(argc, argv, workload); };
    std::vector<Row> rows;
    if (wanted(L"enumerate") || wanted(L"memory")) {
        std::fprintf(stderr, "making 100000 files in 1000 folders...\n");
        const BenchFolder tree(L"enumerate");
        MakeFlatTree(tree.Path(), 1000, 100);
        if (wanted(L"enumerate")) rows.push_back(Enumerate(tree.Path(), 100000));
        if (wanted(L"memory")) {
            rows.push_back(Memory(tree.Path(), 100000));
            for (Row& row : RenameAndUndoMemory(tree.Path(), 100000)) rows.push_back(std::move(row));
        }
    }
    std::optional<ProgramWindow> program;
    for (const wchar_t* workload : {L"rename", L"undo", L"classify", L"remove", L"load", L"drop"})
        if (wanted(workload) && !program) program.emplace();
    if (wanted(L"rename") || wanted(L"undo") || wanted(L"classify") || wanted(L"remove")) {
        const BenchFolder row(L"row");
        if (wanted(L"rename"))
            for (Row& result : Rename(*program, row.Path(), 10000)) rows.push_back(std::move(result));
        if (wanted(L"undo")) rows.push_back(Undo(*program, row.Path(), 10000));
        if (wanted(L"classify"))
            for (Row& result : Classify(*program, row.Path(), 2000)) rows.push_back(std::move(result));
        if (wanted(L"remove")) rows.push_back(RemoveEmpty(*program, row.Path(), 400, 5));
    }
    if (wanted(L"load") || wanted(L"drop")) {
        constexpr int kFolders = 1000;
        const BenchFolder root(L"subfolders");
        MakeSubfolders(root.Path(), kFolders);
        if (wanted(L"load")) rows.push_back(Load(*program, root.Path(), kFolders));
        std::vector<std::wstring> paths;
        for (int folder = 0; folder < kFolders; ++folder)
            paths.push_back(root.Path() + L"\\d" + std::to_wstring(folder));
        if (wanted(L"drop")) rows.push_back(Drop(*program, paths));
    }
    program.reset();
    if (wanted(L"startup")) rows.push_back(StartUp());
    PrintTable(rows);
    if (SUCCEEDED(com)) OleUninitialize();
    return 0;
}
