/*
 * Tests BoundWindow, the base that ties a C++ object to its window: Register registers the class,
 * Create makes the window and builds the object from the extra arguments during creation, From
 * finds the object by handle, and the private Dispatch handles each message. The Probe counts its
 * constructions and destructions in a Log, so the tests can check that the object is built once,
 * dies with its window, and is never left behind when creation fails in any of three ways.
 * Exceptions thrown by a handler must not escape the window procedure.
 */
#include "toolkit/window_binding.h"

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>

namespace {

// Registration and the check that no stray window is left both use this class name.
constexpr char kClassName[] = "SorvaneBindingProbe";
constexpr UINT kThrowMessage = WM_APP;
constexpr UINT kAskMessage = WM_APP + 1;
constexpr LRESULT kAnswer = 42;

// Selects where creation breaks: in the constructor, by throwing from WM_CREATE, or by returning
// -1 from it.
enum class Failure { None, InConstructor, ThrowsAtCreate, RefusesAtCreate };

void PrintTo(Failure failure, std::ostream* out) {
    // Indexed by enumerator value, so the order must follow the enum; these strings also become
    // the parameterized test names.
    constexpr const char* kNames[] = {"None", "ObjectCannotBeBuilt", "CreationHandlerThrows", "CreationHandlerRefuses"};
    *out << kNames[static_cast<int>(failure)];
}

// What the probes of one test went through.
struct Log {
    // Rises only after the constructor succeeds and falls in the destructor; 0 after a test means
    // no object outlived its window.
    int alive = 0;
    // Counts destructor runs, so a second delete shows up as 2.
    int destroyed = 0;
};

class Probe : public BoundWindow<Probe> {
public:
    Probe(HWND window, Log& log, Failure failure) : window_(window), log_(log), failure_(failure) {
        // Throwing before the count rises means a failed construction never shows as alive.
        if (failure_ == Failure::InConstructor) throw std::runtime_error("no probe");
        ++log_.alive;
    }
    ~Probe() {
        --log_.alive;
        ++log_.destroyed;
    }
    Probe(const Probe&) = delete;
    Probe& operator=(const Probe&) = delete;

    HWND Handle() const { return window_; }

private:
    // Lets the base call the private Dispatch.
    friend class BoundWindow<Probe>;

    LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
        switch (message) {
            case WM_CREATE:
                // Returning -1 from WM_CREATE makes window creation fail, which is the
                // RefusesAtCreate case.
                return OnCreate() ? 0 : -1;
            case kThrowMessage:
                throw std::runtime_error("handler failed");
            case kAskMessage:
                return kAnswer;
            default:
                // Unhandled messages, WM_NCCREATE among them, reach the default procedure; that is
                // what stores the caption.
                return DefWindowProcA(window_, message, wParam, lParam);
        }
    }

    bool OnCreate() {
        if (failure_ == Failure::ThrowsAtCreate) throw std::runtime_error("creation failed");
        return failure_ != Failure::RefusesAtCreate;
    }

    HWND window_;
    Log& log_;
    Failure failure_;
};

HWND CreateProbe(Log& log, Failure failure) {
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    if (!Probe::Register(instance, kClassName, {})) return nullptr;
    // Log and failure are passed on to the Probe constructor along with the window handle.
    return Probe::Create(TopLevelWindow{instance, kClassName, "探针", WS_OVERLAPPED, 0, 0, 100, 100}, log, failure);
}

std::string Caption(HWND window) {
    char text[64] = {};
    // The text is cut at 63 bytes, which is enough for the captions used here.
    GetWindowTextA(window, text, sizeof(text));
    return text;
}

TEST(BoundWindow, ObjectIsBuiltFromTheArgumentsAndLivesAsLongAsItsWindow) {
    Log log;
    const HWND window = CreateProbe(log, Failure::None);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(Probe::From(window), nullptr);
    EXPECT_EQ(Probe::From(window)->Handle(), window);
    EXPECT_EQ(log.alive, 1);
    // WM_NCCREATE reached the default procedure, which stores the caption.
    EXPECT_EQ(Caption(window), "探针");
    // The value Dispatch returns comes back through the window procedure unchanged.
    EXPECT_EQ(SendMessageA(window, kAskMessage, 0, 0), kAnswer);

    ASSERT_TRUE(DestroyWindow(window));
    // DestroyWindow alone must end the object; the test never deletes it.
    EXPECT_EQ(log.alive, 0);
    EXPECT_EQ(log.destroyed, 1);
}

TEST(BoundWindow, ExceptionInAHandlerStaysInsideTheProcedure) {
    Log log;
    const HWND window = CreateProbe(log, Failure::None);
    ASSERT_NE(window, nullptr);
    // A thrown handler reports 0, and the window survives and keeps answering.
    EXPECT_EQ(SendMessageA(window, kThrowMessage, 0, 0), 0);
    EXPECT_TRUE(IsWindow(window));
    EXPECT_EQ(SendMessageA(window, kAskMessage, 0, 0), kAnswer);
    DestroyWindow(window);
    EXPECT_EQ(log.alive, 0);
}

class FailedCreation : public testing::TestWithParam<Failure> {};

TEST_P(FailedCreation, GivesNoWindowAndLeavesNoObject) {
    Log log;
    // Each failure must give a null handle, leave no object counted alive and leave no window of
    // the class behind.
    EXPECT_EQ(CreateProbe(log, GetParam()), nullptr);
    EXPECT_EQ(log.alive, 0);
    EXPECT_EQ(FindWindowA(kClassName, nullptr), nullptr);
}

INSTANTIATE_TEST_SUITE_P(BoundWindow, FailedCreation,
                         testing::Values(Failure::InConstructor, Failure::ThrowsAtCreate, Failure::RefusesAtCreate),
                         [](const testing::TestParamInfo<Failure>& info) {
                             // PrintToString goes through PrintTo, so the suffixes are the names
                             // in its table.
                             return testing::PrintToString(info.param);
                         });

TEST(BoundWindow, WindowOfTheClassMadeWithoutAnObjectIsRefused) {
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    ASSERT_TRUE(Probe::Register(instance, kClassName, {}));
    // A window made with a plain CreateWindowExA gets no creation parameter, so no object can be
    // built and creation is refused.
    EXPECT_EQ(CreateWindowExA(0, kClassName, "", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr, instance, nullptr),
              nullptr);
}

}  // namespace
