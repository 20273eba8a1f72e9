// Our skin library SkinH_EL.dll: once a thread attaches, its windows are drawn with the skin handed over last.
#include <windows.h>
// These need the base types declared first.
#include <commctrl.h>
#include <windowsx.h>

#include <cwchar>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "skinlib/paint.h"
#include "skinlib/skin_format.h"
#include "toolkit/handle.h"
#include "toolkit/lookup.h"

namespace {

// Messages the themed system sends to draw parts of the caption itself.
constexpr UINT kThemedCaptionDraw = 0xAE;
constexpr UINT kThemedFrameDraw = 0xAF;

enum class Kind : DWORD_PTR { Frame = 1, Button, Edit, List, Header, Progress };

// Everything below runs on the windows' own threads; the lock guards what threads share.
SRWLOCK lock = SRWLOCK_INIT;
class Locked {
public:
    Locked() { AcquireSRWLockExclusive(&lock); }
    ~Locked() { ReleaseSRWLockExclusive(&lock); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;
};

std::shared_ptr<const SkinLook> currentLook;  // null until a valid skin is handed over
std::map<DWORD, HHOOK> attachedThreads;
// Per window: the frame's state, or a push button's hover.
struct WindowState {
    FrameState frame;
    bool hot = false;
};
std::map<HWND, WindowState> states;

// What the library layers on one window: the procedure it took over, whether
// that one takes wide texts, and the kind of window it skins.
struct Layer {
    WNDPROC previous;
    bool unicode;
    Kind kind;
    LRESULT Pass(HWND window, UINT message, WPARAM wParam, LPARAM lParam) const {
        return unicode ? CallWindowProcW(previous, window, message, wParam, lParam)
                       : CallWindowProcA(previous, window, message, wParam, lParam);
    }
    // Makes `procedure` the window's, in the window's own kind of texts; the one it replaces.
    static WNDPROC Exchange(HWND window, bool unicode, WNDPROC procedure) {
        const auto value = reinterpret_cast<LONG_PTR>(procedure);
        return reinterpret_cast<WNDPROC>(unicode ? SetWindowLongPtrW(window, GWLP_WNDPROC, value)
                                                 : SetWindowLongPtrA(window, GWLP_WNDPROC, value));
    }
};
std::map<HWND, Layer> layers;

// Solid brushes answered to WM_CTLCOLOR*: they must outlive the message, so they live with the look.
struct Brushes {
    GdiObject face, edit, list;
};
std::unique_ptr<Brushes> brushes;

std::shared_ptr<const SkinLook> Look() {
    const Locked guard;
    return currentLook;
}

WindowState& StateOf(HWND window) {
    const Locked guard;
    return states[window];
}

void ForgetWindow(HWND window) {
    const Locked guard;
    states.erase(window);
    layers.erase(window);
}

std::optional<Layer> LayerOf(HWND window) {
    const Locked guard;
    const auto found = layers.find(window);
    if (found == layers.end()) return std::nullopt;
    return found->second;
}

std::optional<Kind> KindOfWindow(HWND window, DWORD style) {
    if (!(style & WS_CHILD)) {
        if ((style & WS_CAPTION) == WS_CAPTION) return Kind::Frame;
        return std::nullopt;
    }
    wchar_t name[64] = {};
    GetClassNameW(window, name, static_cast<int>(std::size(name)));
    struct Known {
        const wchar_t* name;
        Kind kind;
    };
    static constexpr Known kKnown[] = {{L"Button", Kind::Button},
                                       {L"Edit", Kind::Edit},
                                       {L"SysListView32", Kind::List},
                                       {L"SysHeader32", Kind::Header},
                                       {L"msctls_progress32", Kind::Progress}};
    for (const Known& known : kKnown)
        if (_wcsicmp(name, known.name) == 0) return known.kind;
    return std::nullopt;
}

// A frame we draw: a caption, and nothing of the system's own inside the frame (menu bar, scroll bars).
bool DrawsFrame(HWND window) {
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
    return (style & WS_CAPTION) == WS_CAPTION && !(style & (WS_VSCROLL | WS_HSCROLL)) && !GetMenu(window) &&
           !IsIconic(window);
}

bool IsPushButton(HWND button) {
    const auto type = static_cast<DWORD>(GetWindowLongPtrW(button, GWL_STYLE)) & BS_TYPEMASK;
    return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}

// With desktop composition the system draws frames itself unless told not to.
void LetUsDrawTheFrame(HWND window) {
    using SetAttribute = HRESULT(WINAPI*)(HWND, DWORD, LPCVOID, DWORD);
    static const HMODULE dwm = LoadLibraryExW(L"dwmapi.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    static const auto set = dwm ? LookUpRoutine<SetAttribute>("dwmapi.dll", "DwmSetWindowAttribute") : nullptr;
    constexpr DWORD kNonClientRenderingPolicy = 2;  // DWMWA_NCRENDERING_POLICY
    constexpr DWORD kDisabled = 1;                  // DWMNCRP_DISABLED
    if (set) set(window, kNonClientRenderingPolicy, &kDisabled, sizeof(kDisabled));
}

void RepaintFrame(HWND window, const SkinLook& look) {
    if (DrawsFrame(window)) PaintFrame(window, look, StateOf(window).frame);
}

// The caption button at `point` (screen coordinates), or 0.
LRESULT ButtonAt(HWND window, const SkinLook& look, POINT point) {
    RECT bounds{};
    GetWindowRect(window, &bounds);
    const LRESULT hit =
        HitTestFrame(LayoutOfWindow(window, look), {point.x - bounds.left, point.y - bounds.top}, false);
    return hit == HTCLOSE || hit == HTMINBUTTON ? hit : 0;
}

void SetHot(HWND window, const SkinLook& look, LRESULT hot) {
    WindowState& state = StateOf(window);
    if (state.frame.hot == hot) return;
    state.frame.hot = hot;
    RepaintFrame(window, look);
}

// The end of a click on one of our caption buttons, released at `point`
// (screen coordinates): over the same button it does what the system's button does.
void ReleaseButton(HWND window, const SkinLook& look, POINT point) {
    WindowState& state = StateOf(window);
    const LRESULT pressed = state.frame.pressed;
    const bool over = ButtonAt(window, look, point) == pressed;
    state.frame.pressed = 0;
    state.frame.hot = over ? pressed : 0;
    if (GetCapture() == window) ReleaseCapture();
    RepaintFrame(window, look);
    if (!over) return;
    // The window may be gone after this: nothing touches it afterwards.
    SendMessageW(window, WM_SYSCOMMAND, pressed == HTCLOSE ? SC_CLOSE : SC_MINIMIZE, MAKELPARAM(point.x, point.y));
}

// The system draws its caption straight away on these (a new text too): our
// drawing goes over it again at once, before anything reaches the screen.
// (Storing a text with the caption style off for a moment would spare that
// paint, but a style change costs a layered window several milliseconds.)
bool RedrawsCaption(UINT message) { return message == WM_SETTEXT || message == WM_SETICON || message == WM_SYSCOMMAND; }

std::optional<LRESULT> OnFrameMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, const SkinLook& look) {
    if (!DrawsFrame(window)) return std::nullopt;
    switch (message) {
        case WM_NCCALCSIZE: {
            auto* rect = reinterpret_cast<RECT*>(lParam);  // the first of NCCALCSIZE_PARAMS' rects when wParam
            const RECT bounds = *rect;
            const FrameLayout layout =
                LayOutFrame(bounds.right - bounds.left, bounds.bottom - bounds.top, MetricsOfWindow(window, look),
                            PartsOfStyle(static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE))));
            *rect = layout.client;
            OffsetRect(rect, bounds.left, bounds.top);
            return 0;
        }
        case WM_NCPAINT:
            RepaintFrame(window, look);
            return 0;
        case WM_NCACTIVATE:
            StateOf(window).frame.active = wParam != FALSE;
            RepaintFrame(window, look);
            return TRUE;
        case WM_NCHITTEST: {
            RECT bounds{};
            GetWindowRect(window, &bounds);
            const POINT point{GET_X_LPARAM(lParam) - bounds.left, GET_Y_LPARAM(lParam) - bounds.top};
            const bool resizable = GetWindowLongPtrW(window, GWL_STYLE) & WS_THICKFRAME;
            return HitTestFrame(LayoutOfWindow(window, look), point, resizable);
        }
        case WM_NCMOUSEMOVE: {
            TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE | TME_NONCLIENT, window, 0};
            TrackMouseEvent(&track);
            SetHot(window, look, wParam == HTCLOSE || wParam == HTMINBUTTON ? static_cast<LRESULT>(wParam) : 0);
            return std::nullopt;
        }
        case WM_NCMOUSELEAVE:
            SetHot(window, look, 0);
            return std::nullopt;
        case WM_NCLBUTTONDOWN:
        case WM_NCLBUTTONDBLCLK:
            if (wParam != HTCLOSE && wParam != HTMINBUTTON) return std::nullopt;
            StateOf(window).frame.pressed = static_cast<LRESULT>(wParam);
            SetCapture(window);
            RepaintFrame(window, look);
            return 0;
        case WM_NCLBUTTONUP:
        case WM_LBUTTONUP: {
            if (StateOf(window).frame.pressed == 0) return std::nullopt;
            POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            if (message == WM_LBUTTONUP) ClientToScreen(window, &point);  // captured: client coordinates
            ReleaseButton(window, look, point);
            return 0;
        }
        case WM_MOUSEMOVE:
            if (StateOf(window).frame.pressed == 0) return std::nullopt;
            return 0;  // the button keeps its pressed look until released
        case WM_CAPTURECHANGED:
            if (StateOf(window).frame.pressed != 0 && reinterpret_cast<HWND>(lParam) != window) {
                StateOf(window).frame.pressed = 0;
                RepaintFrame(window, look);
            }
            return std::nullopt;
        case kThemedCaptionDraw:
        case kThemedFrameDraw:
            return 0;
        default:
            return std::nullopt;
    }
}

HBRUSH BrushFor(GdiObject Brushes::*which) {
    const Locked guard;
    return brushes ? static_cast<HBRUSH>(((*brushes).*which).get()) : nullptr;
}

std::optional<LRESULT> OnControlColour(UINT message, WPARAM wParam, const SkinLook& look) {
    const auto dc = reinterpret_cast<HDC>(wParam);
    HBRUSH brush = nullptr;
    if (message == WM_CTLCOLOREDIT) {
        SetTextColor(dc, look.Colour(SkinColour::EditText));
        SetBkColor(dc, look.Colour(SkinColour::EditBack));
        brush = BrushFor(&Brushes::edit);
    } else if (message == WM_CTLCOLORLISTBOX) {
        SetTextColor(dc, look.Colour(SkinColour::ListText));
        SetBkColor(dc, look.Colour(SkinColour::ListBack));
        brush = BrushFor(&Brushes::list);
    } else {
        SetTextColor(dc, look.Colour(SkinColour::FaceText));
        SetBkColor(dc, look.Colour(SkinColour::Face));
        brush = BrushFor(&Brushes::face);
    }
    if (!brush) return std::nullopt;
    return reinterpret_cast<LRESULT>(brush);
}

// Rows of a list: alternate bands and our own selection colours.
LRESULT OnListCustomDraw(NMLVCUSTOMDRAW& draw, const SkinLook& look) {
    if (draw.nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
    if (draw.nmcd.dwDrawStage != CDDS_ITEMPREPAINT) return CDRF_DODEFAULT;
    const auto row = static_cast<int>(draw.nmcd.dwItemSpec);
    const bool selected = SendMessageW(draw.nmcd.hdr.hwndFrom, LVM_GETITEMSTATE, row, LVIS_SELECTED) & LVIS_SELECTED;
    if (selected) {
        draw.clrText = look.Colour(SkinColour::SelectionText);
        draw.clrTextBk = look.Colour(SkinColour::SelectionBack);
        draw.nmcd.uItemState &= ~(CDIS_SELECTED | CDIS_FOCUS);
    } else {
        draw.clrText = look.Colour(SkinColour::ListText);
        draw.clrTextBk = look.Colour(row % 2 ? SkinColour::ListAlternate : SkinColour::ListBack);
    }
    return CDRF_DODEFAULT;
}

std::optional<LRESULT> OnParentMessage(UINT message, WPARAM wParam, LPARAM lParam, const SkinLook& look) {
    switch (message) {
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORLISTBOX:
            return OnControlColour(message, wParam, look);
        case WM_NOTIFY: {
            auto& header = *reinterpret_cast<NMHDR*>(lParam);
            wchar_t name[32] = {};
            if (header.code != NM_CUSTOMDRAW || !GetClassNameW(header.hwndFrom, name, 32) ||
                _wcsicmp(name, L"SysListView32") != 0)
                return std::nullopt;
            return OnListCustomDraw(*reinterpret_cast<NMLVCUSTOMDRAW*>(lParam), look);
        }
        default:
            return std::nullopt;
    }
}

// Paints with `paint` on WM_PAINT (and WM_PRINTCLIENT), and leaves the background to it.
template <typename Paint>
std::optional<LRESULT> OnOwnPaint(HWND window, UINT message, WPARAM wParam, Paint paint) {
    if (message == WM_ERASEBKGND) return 1;
    if (message == WM_PRINTCLIENT) {
        paint(reinterpret_cast<HDC>(wParam));
        return 0;
    }
    if (message != WM_PAINT) return std::nullopt;
    PAINTSTRUCT ps{};
    if (const HDC dc = BeginPaint(window, &ps)) {
        paint(dc);
        EndPaint(window, &ps);
    }
    return 0;
}

void PaintButtonNow(HWND button, const SkinLook& look) {
    if (const HDC dc = GetDC(button)) {
        PaintPushButton(button, dc, look, StateOf(button).hot);
        ReleaseDC(button, dc);
    }
}

// The button's own procedure paints at once on these, outside WM_PAINT.
bool ButtonPaintsDirectly(UINT message) {
    switch (message) {
        case BM_SETSTATE:
        case BM_SETSTYLE:
        case BM_SETCHECK:
        case WM_SETTEXT:
        case WM_ENABLE:
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_LBUTTONUP:
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_UPDATEUISTATE:
            return true;
        default:
            return false;
    }
}

LRESULT OnButtonMessage(HWND button, UINT message, WPARAM wParam, LPARAM lParam, const SkinLook& look,
                        const Layer& layer) {
    if (!IsPushButton(button)) return layer.Pass(button, message, wParam, lParam);
    if (message == WM_MOUSEMOVE && !StateOf(button).hot) {
        StateOf(button).hot = true;
        TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, button, 0};
        TrackMouseEvent(&track);
        PaintButtonNow(button, look);
    } else if (message == WM_MOUSELEAVE) {
        StateOf(button).hot = false;
        PaintButtonNow(button, look);
    }
    const auto paint = [&](HDC dc) { PaintPushButton(button, dc, look, StateOf(button).hot); };
    if (const auto result = OnOwnPaint(button, message, wParam, paint)) return *result;
    const LRESULT result = layer.Pass(button, message, wParam, lParam);
    if (ButtonPaintsDirectly(message) && IsWindow(button)) PaintButtonNow(button, look);
    return result;
}

LRESULT CALLBACK SkinProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const std::optional<Layer> layer = LayerOf(window);
    if (!layer) return DefWindowProcW(window, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        // The window's last message: it is handed back as it was, unless something was layered on us since.
        const LONG_PTR current =
            layer->unicode ? GetWindowLongPtrW(window, GWLP_WNDPROC) : GetWindowLongPtrA(window, GWLP_WNDPROC);
        if (current == reinterpret_cast<LONG_PTR>(SkinProcedure))
            Layer::Exchange(window, layer->unicode, layer->previous);
        ForgetWindow(window);
        return layer->Pass(window, message, wParam, lParam);
    }
    const std::shared_ptr<const SkinLook> look = Look();
    if (!look) return layer->Pass(window, message, wParam, lParam);
    const SkinLook& skin = *look;
    switch (layer->kind) {
        case Kind::Frame: {
            if (const auto result = OnFrameMessage(window, message, wParam, lParam, skin)) return *result;
            if (const auto result = OnParentMessage(message, wParam, lParam, skin)) return *result;
            if (message == WM_ERASEBKGND) {
                RECT client{};
                GetClientRect(window, &client);
                const HBRUSH face = BrushFor(&Brushes::face);
                if (face) FillRect(reinterpret_cast<HDC>(wParam), &client, face);
                return face ? 1 : 0;
            }
            const LRESULT result = layer->Pass(window, message, wParam, lParam);
            if (RedrawsCaption(message) && IsWindow(window)) RepaintFrame(window, skin);
            return result;
        }
        case Kind::Button:
            return OnButtonMessage(window, message, wParam, lParam, skin, *layer);
        case Kind::Edit: {
            const LRESULT result = layer->Pass(window, message, wParam, lParam);
            if (message == WM_NCPAINT) PaintEditEdge(window, skin);
            return result;
        }
        case Kind::List:
            if (const auto result = OnParentMessage(message, wParam, lParam, skin)) return *result;
            return layer->Pass(window, message, wParam, lParam);
        case Kind::Header: {
            const auto paint = [&](HDC dc) { PaintHeader(window, dc, skin); };
            if (const auto result = OnOwnPaint(window, message, wParam, paint)) return *result;
            return layer->Pass(window, message, wParam, lParam);
        }
        case Kind::Progress: {
            const auto paint = [&](HDC dc) { PaintProgress(window, dc, skin); };
            if (const auto result = OnOwnPaint(window, message, wParam, paint)) return *result;
            return layer->Pass(window, message, wParam, lParam);
        }
    }
    return layer->Pass(window, message, wParam, lParam);
}

// Our procedure goes on top of the window's own. Not through the common
// controls' subclass list: that reads a window property at every message and
// every hand-on, and under Wine each reading is a round trip to the server,
// paid by every row put into a list and every message of every window.
void SkinWindow(HWND window, DWORD style) {
    const std::optional<Kind> kind = KindOfWindow(window, style);
    if (!kind || LayerOf(window)) return;
    // A window of ANSI texts stays one: its texts are not converted on their way through.
    const bool unicode = IsWindowUnicode(window) != FALSE;
    const WNDPROC previous = Layer::Exchange(window, unicode, SkinProcedure);
    if (!previous) return;
    {
        const Locked guard;
        layers[window] = {previous, unicode, *kind};
    }
    if (*kind == Kind::Frame) LetUsDrawTheFrame(window);
}

// Every window made on an attached thread is skinned from its creation on.
LRESULT CALLBACK CreationHook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND) {
        const auto* create = reinterpret_cast<const CBT_CREATEWNDW*>(lParam);
        SkinWindow(reinterpret_cast<HWND>(wParam), static_cast<DWORD>(create->lpcs->style));
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

BOOL CALLBACK SkinChild(HWND window, LPARAM) {
    SkinWindow(window, static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)));
    return TRUE;
}

BOOL CALLBACK SkinExisting(HWND window, LPARAM) {
    SkinChild(window, 0);
    EnumChildWindows(window, SkinChild, 0);
    return TRUE;
}

// A window and its children take the current look: frame sizes, list colours, everything repainted.
BOOL CALLBACK Refresh(HWND window, LPARAM) {
    const std::shared_ptr<const SkinLook> look = Look();
    wchar_t name[32] = {};
    if (look && GetClassNameW(window, name, 32) && _wcsicmp(name, L"SysListView32") == 0) {
        SendMessageW(window, LVM_SETBKCOLOR, 0, look->Colour(SkinColour::ListBack));
        SendMessageW(window, LVM_SETTEXTBKCOLOR, 0, look->Colour(SkinColour::ListBack));
        SendMessageW(window, LVM_SETTEXTCOLOR, 0, look->Colour(SkinColour::ListText));
    }
    if (!(GetWindowLongPtrW(window, GWL_STYLE) & WS_CHILD)) {
        SetWindowPos(window, nullptr, 0, 0, 0, 0,
                     SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        EnumChildWindows(window, Refresh, 0);
        RedrawWindow(window, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    }
    return TRUE;
}

void RefreshAttachedThreads() {
    std::set<DWORD> threads;
    {
        const Locked guard;
        for (const auto& [thread, hook] : attachedThreads) threads.insert(thread);
    }
    for (const DWORD thread : threads) EnumThreadWindows(thread, Refresh, 0);
}

void UseLook(std::shared_ptr<const SkinLook> look) {
    auto made = std::make_unique<Brushes>();
    made->face = GdiObject(CreateSolidBrush(look->Colour(SkinColour::Face)));
    made->edit = GdiObject(CreateSolidBrush(look->Colour(SkinColour::EditBack)));
    made->list = GdiObject(CreateSolidBrush(look->Colour(SkinColour::ListBack)));
    std::unique_ptr<Brushes> old;
    {
        const Locked guard;
        currentLook = std::move(look);
        old = std::exchange(brushes, std::move(made));
    }
    // The old brushes go only once every window has repainted with the new ones.
    RefreshAttachedThreads();
}

void UnhookAll() {
    const Locked guard;
    for (const auto& [thread, hook] : attachedThreads) UnhookWindowsHookEx(hook);
    attachedThreads.clear();
}

}  // namespace

// From now on every window of the calling thread is skinned: those it has and those it makes.
// 1 on success, 0 when the thread's creation hook can't be set.
extern "C" __declspec(dllexport) int WINAPI SkinH_Attach() {
    const DWORD thread = GetCurrentThreadId();
    {
        const Locked guard;
        if (!attachedThreads.contains(thread)) {
            const HHOOK hook = SetWindowsHookExW(WH_CBT, CreationHook, nullptr, thread);
            if (!hook) return 0;
            attachedThreads.emplace(thread, hook);
        }
    }
    EnumThreadWindows(thread, SkinExisting, 0);
    if (Look()) EnumThreadWindows(thread, Refresh, 0);
    return 1;
}

// The skin in `data` becomes the look of every skinned window, at once. The
// password and the three numbers are accepted for the callers' sake and not
// used: our skins are not encrypted. 1 when the bytes were a skin; 0, with
// nothing changed, when they were not.
extern "C" __declspec(dllexport) int WINAPI
    SkinH_AttachRes(const unsigned char* data, int length, const char* /*password*/, int, int, int) {
    if (!data || length <= 0) return 0;
    std::optional<SkinLook> look;
    try {
        look = ReadSkin({data, static_cast<size_t>(length)});
        if (!look) return 0;
        UseLook(std::make_shared<const SkinLook>(std::move(*look)));
    } catch (...) {  // out of memory: the windows stay as they are
        return 0;
    }
    return 1;
}

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
    // Unloaded while the process goes on: no hook may point into freed code.
    if (reason == DLL_PROCESS_DETACH && reserved == nullptr) UnhookAll();
    return TRUE;
}
