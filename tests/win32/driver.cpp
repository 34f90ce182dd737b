// Drives KORVELLA.exe from another program in the same wine, as a user and as other programs
// would: through its windows, keys sent with SendInput, the clipboard, messages, MSAA and
// window events. Each group starts the program afresh and checks what the user and a screen
// reader get: the controls and texts as the window's one description names them (form.h), the
// geometry as numbers of its own.
//
//   korvella_driver.exe PATH\KORVELLA.exe GROUP [DPI]
//   GROUP: window, window_dpi_changed, input, refusals, never_maximized, enter, tip_pointer,
//          double_click, accessibility, second_instance, close, start, where
// DPI (96 unless given) is set as the prefix's LogPixels before KORVELLA starts. window checks
// the geometry at DPI, which the window's monitor must have; window_dpi_changed at whatever
// DPI wine gives the window's monitor; tip_pointer at DPI, as window.
//
// Prints one line per check that fails and a summary; exits 1 when any failed. where starts
// nothing: it prints where the KORVELLA window that another program started shows, as Windows
// reckons it, for a test outside wine (tests/win32/same_place).
#include <windows.h>

#include <commctrl.h>
#include <dwmapi.h>
#include <oleacc.h>
#include <shellscalingapi.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "form.h"
#include "program.h"

namespace {

namespace form = korvella::form;
using korvella::win32::ClassOf;
using korvella::win32::Program;
using korvella::win32::TextOf;
using korvella::win32::WaitFor;
using namespace std::chrono_literals;

std::string Narrow(std::wstring_view text) {
    std::string narrow(text.size() * 3 + 1, '\0');
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(),
                            static_cast<int>(narrow.size()), nullptr, nullptr);
    narrow.resize(static_cast<std::size_t>(length > 0 ? length : 0));
    return narrow;
}

std::wstring Wide(std::string_view text) {
    return std::wstring(text.begin(), text.end());  // the description's texts are ASCII
}

// A long text shown by its length and ends, so that a failure stays readable.
std::string Shown(std::wstring_view text) {
    if (text.size() <= 40) {
        return "\"" + Narrow(text) + "\"";
    }
    return std::to_string(text.size()) + " characters \"" + Narrow(text.substr(0, 12)) + "..." +
           Narrow(text.substr(text.size() - 12)) + "\"";
}

std::string Shown(const RECT& rect) {
    char text[96];
    std::snprintf(text, sizeof text, "%ldx%ld+%ld+%ld", rect.right - rect.left,
                  rect.bottom - rect.top, rect.left, rect.top);
    return text;
}

int failures = 0;
std::string current_case;

bool Check(bool ok, const std::string& what) {
    if (!ok) {
        ++failures;
        std::printf("FAIL %s: %s\n", current_case.c_str(), what.c_str());
        std::fflush(stdout);
    }
    return ok;
}

void Case(std::string name) {
    current_case = std::move(name);
    std::printf("case %s\n", current_case.c_str());
    std::fflush(stdout);
}

// The control ids the window gives its controls: the index in the description, plus one.
int IdOf(const form::Control& control) {
    for (std::size_t i = 0; i < form::kControls.size(); ++i) {
        if (&form::kControls[i] == &control) {
            return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

// KORVELLA started and its window found, with its controls by id.
struct Korvella {
    explicit Korvella(const std::wstring& path) : program(path) {
        window = program.AwaitWindow();
        if (!Check(window != nullptr, "KORVELLA.exe showed no window: " + program.WhyNoWindow())) {
            return;
        }
        Check(ClassOf(window) == L"KORVELLA",
              "the window's class is " + Narrow(ClassOf(window)) + ", not KORVELLA");
        Check(TextOf(window) == Wide(form::kCaption),
              "the window's title is " + Shown(TextOf(window)));
        text1 = Control(form::kText1);
        text2 = Control(form::kText2);
        command1 = Control(form::kCommand1);
    }

    HWND Control(const form::Control& control) const {
        HWND child = GetDlgItem(window, IdOf(control));
        Check(child != nullptr, "no control with the id of " + std::string(control.name));
        return child;
    }

    bool Ready() const { return window && text1 && text2 && command1; }

    // The window with the keyboard focus in KORVELLA's thread.
    HWND Focus() const {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info);
        return info.hwndFocus;
    }

    bool AwaitFocus(HWND control) const {
        return WaitFor([&] { return Focus() == control; });
    }

    bool BringForward() const {
        return WaitFor([&] {
            if (GetForegroundWindow() != window) {
                SetForegroundWindow(window);
            }
            return GetForegroundWindow() == window;
        });
    }

    // The failure tip: a tooltip control owned by the window.
    HWND Tip() const {
        struct Search {
            HWND owner;
            HWND tip;
        } search{window, nullptr};
        EnumWindows(
            [](HWND candidate, LPARAM param) -> BOOL {
                auto& search = *reinterpret_cast<Search*>(param);
                if (GetWindow(candidate, GW_OWNER) == search.owner &&
                    ClassOf(candidate) == TOOLTIPS_CLASSW) {
                    search.tip = candidate;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.tip;
    }
    bool TipShown() const {
        HWND tip = Tip();
        return tip && IsWindowVisible(tip);
    }

    // Sets the trait box's text as another program would; within the box's limit.
    void SetTrait(const std::wstring& text) const {
        SendMessageW(text2, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }

    // A roll as a click on "Roll It" makes it: done when this returns.
    std::wstring Roll(const std::wstring& trait) const {
        SetTrait(trait);
        SendMessageW(command1, BM_CLICK, 0, 0);
        return TextOf(text1);
    }

    Program program;
    HWND window = nullptr;
    HWND text1 = nullptr;
    HWND text2 = nullptr;
    HWND command1 = nullptr;
};

// Keys pressed in order and released in reverse, as one SendInput: Press({VK_MENU, VK_F4}).
void Press(std::initializer_list<WORD> keys) {
    std::vector<INPUT> inputs;
    const auto key = [](WORD vk, DWORD flags) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = vk;
        input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
        const bool extended = vk == VK_INSERT || vk == VK_DELETE || vk == VK_HOME || vk == VK_END ||
                              (vk >= VK_PRIOR && vk <= VK_DOWN);
        input.ki.dwFlags = flags | (extended ? KEYEVENTF_EXTENDEDKEY : 0);
        return input;
    };
    for (WORD vk : keys) {
        inputs.push_back(key(vk, 0));
    }
    for (auto vk = std::rbegin(keys); vk != std::rend(keys); ++vk) {
        inputs.push_back(key(*vk, KEYEVENTF_KEYUP));
    }
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// A click of the left button at a point on the screen, as a user's mouse makes it.
void Click(POINT point) {
    SetCursorPos(point.x, point.y);
    INPUT inputs[2] = {};
    inputs[0].type = inputs[1].type = INPUT_MOUSE;
    inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, inputs, sizeof(INPUT));
}

// Types text as Unicode characters, each a key of its own.
void Type(std::wstring_view text) {
    std::vector<INPUT> inputs;
    for (wchar_t c : text) {
        for (DWORD up : {DWORD{0}, DWORD{KEYEVENTF_KEYUP}}) {
            INPUT input{};
            input.type = INPUT_KEYBOARD;
            input.ki.wScan = c;
            input.ki.dwFlags = KEYEVENTF_UNICODE | up;
            inputs.push_back(input);
        }
    }
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

bool PutOnClipboard(const std::wstring& text) {
    if (!WaitFor([] { return OpenClipboard(nullptr) != FALSE; })) {
        return false;
    }
    EmptyClipboard();
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    bool ok = false;
    if (memory) {
        std::memcpy(GlobalLock(memory), text.c_str(), bytes);
        GlobalUnlock(memory);
        ok = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
        if (!ok) {
            GlobalFree(memory);
        }
    }
    CloseClipboard();
    return ok;
}

RECT ScreenRect(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

RECT ClientRectOnScreen(HWND window) {
    RECT rect{};
    GetClientRect(window, &rect);
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// The frame as the user sees it: the desktop window manager's where it answers (wine 8 does
// not), else the window's rectangle.
RECT VisibleFrame(HWND window) {
    RECT frame{};
    if (FAILED(DwmGetWindowAttribute(window, DWMWA_EXTENDED_FRAME_BOUNDS, &frame, sizeof frame))) {
        frame = ScreenRect(window);
    }
    return frame;
}

bool Same(const RECT& a, const RECT& b) {
    return EqualRect(&a, &b) != FALSE;
}

bool Overlap(const RECT& a, const RECT& b) {
    RECT both;
    return IntersectRect(&both, &a, &b) != FALSE;
}

// The result box's text as a count, if it is the plain decimal text of one.
std::optional<long> CountOf(const std::wstring& text) {
    if (text.empty() || text.size() > 6) {
        return std::nullopt;
    }
    wchar_t* end = nullptr;
    const long count = std::wcstol(text.c_str(), &end, 10);
    if (*end != L'\0' || std::to_wstring(count) != text) {
        return std::nullopt;
    }
    return count;
}

// Windows' DPI for new programs in this prefix; KORVELLA reads it when it starts.
void SetSystemDpi(int dpi) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, nullptr, 0, KEY_SET_VALUE,
                        nullptr, &key, nullptr) == ERROR_SUCCESS) {
        const DWORD value = static_cast<DWORD>(dpi);
        RegSetValueExW(key, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                       sizeof value);
        RegCloseKey(key);
    }
}

// Set in the driver started again, so that it starts itself once only.
constexpr const wchar_t* kAgain = L"KORVELLA_DRIVER_AGAIN";

// Runs this driver again with the same command line and returns its exit code.
int AgainAtSystemDpi() {
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring command = GetCommandLineW();
    SetEnvironmentVariableW(kAgain, L"1");
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(self, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                        &info)) {
        std::fprintf(stderr,
                     "the driver did not start itself again: CreateProcessW failed with %s\n",
                     korvella::win32::ErrorText(GetLastError()).c_str());
        return 1;
    }
    WaitForSingleObject(info.hProcess, INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(info.hProcess, &code);
    // 0 and 1 are its own verdicts, after its summary; anything else ended it before one.
    if (code > 1) {
        std::fprintf(stderr, "the driver started again ended with exit code %lu (0x%08lx)\n", code,
                     code);
    }
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return static_cast<int>(code);
}

// --- window: the geometry and frame at one DPI ---------------------------------------------

// The window as the user sees it, in the screen's pixels at 96 and at 144 dpi: the frame's
// corner and the client area's size; each control's left, top, width and height in the client
// area. The form's twips, 15 to a pixel at 96 dpi and 10 at 144, rounded to the nearest; written
// out here, so that a wrong description fails.
struct Geometry {
    int dpi;
    POINT frame;
    SIZE client;
    struct Place {
        std::string_view name;
        RECT rect;  // left, top, right, bottom
    } controls[5];
};

constexpr RECT Rect(LONG left, LONG top, LONG width, LONG height) {
    return {left, top, left + width, top + height};
}

constexpr Geometry kGeometries[] = {
    {96,
     {129, 110},
     {210, 160},
     {{"Label1", Rect(24, 8, 65, 17)},
      {"Text1", Rect(88, 8, 81, 19)},
      {"Text2", Rect(88, 80, 81, 19)},
      {"Label2", Rect(24, 80, 81, 17)},
      {"Command1", Rect(8, 120, 193, 25)}}},
    {144,
     {194, 165},
     {315, 240},
     {{"Label1", Rect(36, 12, 98, 26)},
      {"Text1", Rect(132, 12, 122, 29)},
      {"Text2", Rect(132, 120, 122, 29)},
      {"Label2", Rect(36, 120, 122, 26)},
      {"Command1", Rect(12, 180, 290, 38)}}},
};

// At `dpi`, which the window's monitor must have; or, with `dpi` 0, at whatever DPI its monitor
// has.
void CheckWindow(const std::wstring& path, int dpi) {
    Case(dpi ? "window at " + std::to_string(dpi) + " dpi" : "window at its monitor's DPI");
    Korvella korvella(path);
    if (!korvella.Ready()) {
        return;
    }
    // GetDpiForWindow on another process's window answers 96 in wine 8, whatever the window's
    // DPI: the monitor's is asked instead.
    UINT monitor_dpi = 0, unused = 0;
    GetDpiForMonitor(MonitorFromWindow(korvella.window, MONITOR_DEFAULTTONEAREST),
                     MDT_EFFECTIVE_DPI, &monitor_dpi, &unused);
    if (dpi == 0) {
        dpi = static_cast<int>(monitor_dpi);
        std::printf("the window's monitor is at %d dpi\n", dpi);
    }
    if (!Check(static_cast<int>(monitor_dpi) == dpi,
               "the window's monitor is at " + std::to_string(monitor_dpi) + " dpi, not " +
                   std::to_string(dpi) + " (did the wine session start at that DPI?)")) {
        return;
    }
    const Geometry* geometry = nullptr;
    for (const Geometry& at : kGeometries) {
        if (at.dpi == dpi) {
            geometry = &at;
        }
    }
    if (!Check(geometry != nullptr, "no geometry to check at " + std::to_string(dpi) + " dpi")) {
        return;
    }
    RECT client{};
    GetClientRect(korvella.window, &client);
    const SIZE size = geometry->client;
    Check(client.right == size.cx && client.bottom == size.cy,
          "the client area is " + Shown(client) + ", not " + std::to_string(size.cx) + "x" +
              std::to_string(size.cy));

    const RECT client_on_screen = ClientRectOnScreen(korvella.window);
    const RECT frame = VisibleFrame(korvella.window);
    const POINT corner = geometry->frame;
    Check(frame.left == corner.x && frame.top == corner.y,
          "the frame lies at " + Shown(frame) + ", not at " + std::to_string(corner.x) + "," +
              std::to_string(corner.y));

    const LONG style = GetWindowLongW(korvella.window, GWL_STYLE);
    Check((style & (WS_CAPTION | WS_SYSMENU)) == (WS_CAPTION | WS_SYSMENU),
          "the frame lacks a title bar or a window menu");
    Check((style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME)) == 0,
          "the frame has a minimize box, a maximize box or a sizing border");
    Check(GetMenu(korvella.window) == nullptr, "the window has a menu bar");

    for (const form::Control& control : form::kControls) {
        Case(std::string(control.name) + " at " + std::to_string(dpi) + " dpi");
        HWND child = korvella.Control(control);
        if (!child) {
            continue;
        }
        const wchar_t* wanted_class = control.kind == form::Kind::Label     ? L"Static"
                                      : control.kind == form::Kind::TextBox ? L"Edit"
                                                                            : L"Button";
        Check(_wcsicmp(ClassOf(child).c_str(), wanted_class) == 0,
              "its class is " + Narrow(ClassOf(child)));
        RECT rect = ScreenRect(child);
        OffsetRect(&rect, -client_on_screen.left, -client_on_screen.top);
        const auto place = std::find_if(
            std::begin(geometry->controls), std::end(geometry->controls),
            [&](const Geometry::Place& candidate) { return candidate.name == control.name; });
        if (!Check(place != std::end(geometry->controls), "it has no rectangle to check")) {
            continue;
        }
        const RECT wanted_rect = place->rect;
        Check(EqualRect(&rect, &wanted_rect) != FALSE,
              "its rectangle is " + Shown(rect) + ", not " + Shown(wanted_rect));
        Check(TextOf(child) == Wide(control.text), "its text at start is " + Shown(TextOf(child)));
        const LONG child_style = GetWindowLongW(child, GWL_STYLE);
        Check(((child_style & WS_TABSTOP) != 0) == (control.kind != form::Kind::Label),
              control.kind == form::Kind::Label ? "a label is a tab stop" : "it is not a tab stop");
        if (control.kind == form::Kind::TextBox) {
            Check(((child_style & ES_READONLY) != 0) == control.locked,
                  control.locked ? "the result box is not read-only" : "the box is read-only");
            Check((child_style & ES_MULTILINE) == 0, "the box takes several lines");
        }
        if (control.kind == form::Kind::PushButton) {
            Check((child_style & BS_TYPEMASK) == BS_PUSHBUTTON, "it is not a plain push button");
        }
    }
}

// --- input: focus, tab order, the keys that press and those that do not, the rolls ----------

// A trait text and the counts a roll of it can show.
struct RollCase {
    const wchar_t* trait;
    long lowest;
    long highest;
};

// One die to the most the trait box converts, blanks around a number, and the texts that roll
// no dice.
constexpr RollCase kRollCases[] = {
    {L"1", -1, 2},
    {L"2", -2, 4},
    {L"6", -6, 12},
    {L"100", -100, 200},
    {L"32767", -32767, 65534},
    {L" 12\t", -12, 24},
    {L"+3", -3, 6},
    {L"0", 0, 0},
    {L"-1", 0, 0},
    {L"-32768", 0, 0},
};

void CheckInput(const std::wstring& path) {
    Case("first focus");
    Korvella korvella(path);
    if (!korvella.Ready()) {
        return;
    }
    Check(korvella.BringForward(), "the window does not come to the foreground");
    Check(korvella.AwaitFocus(korvella.text1), "the focus is not first in the result box");

    Case("typing into the result box");
    Type(L"7");
    Press({VK_TAB});
    Check(korvella.AwaitFocus(korvella.text2), "Tab from the result box missed the trait box");
    Type(L"4");
    Check(WaitFor([&] { return TextOf(korvella.text2) == L"4"; }),
          "typing \"4\" made the trait box " + Shown(TextOf(korvella.text2)));
    Check(TextOf(korvella.text1).empty(),
          "typing into the result box made it " + Shown(TextOf(korvella.text1)));

    Case("Enter and Escape in the trait box");
    Press({VK_RETURN});
    Press({VK_ESCAPE});
    Type(L"5");
    Check(WaitFor([&] { return TextOf(korvella.text2) == L"45"; }),
          "the trait box shows " + Shown(TextOf(korvella.text2)));
    Check(TextOf(korvella.text1).empty(),
          "Enter or Escape rolled: " + Shown(TextOf(korvella.text1)));
    Check(IsWindow(korvella.window) && IsWindowVisible(korvella.window),
          "Escape closed the window");

    Case("tab order");
    Press({VK_TAB});
    Check(korvella.AwaitFocus(korvella.command1), "Tab from the trait box missed \"Roll It\"");
    const LONG style = GetWindowLongW(korvella.command1, GWL_STYLE);
    Check((style & BS_TYPEMASK) != BS_DEFPUSHBUTTON, "the focused button is the default button");

    Case("Enter and Escape on \"Roll It\"");
    Press({VK_RETURN});
    Press({VK_ESCAPE});
    Press({VK_TAB});
    Check(korvella.AwaitFocus(korvella.text1), "Tab from \"Roll It\" missed the result box");
    Check(TextOf(korvella.text1).empty(),
          "Enter or Escape pressed \"Roll It\": " + Shown(TextOf(korvella.text1)));
    Check(IsWindow(korvella.window) && IsWindowVisible(korvella.window),
          "Escape closed the window");

    Case("Space on \"Roll It\"");
    Press({VK_TAB});
    Press({VK_TAB});
    Check(korvella.AwaitFocus(korvella.command1), "two Tabs from the result box missed the button");
    Press({VK_SPACE});
    Check(WaitFor([&] { return !TextOf(korvella.text1).empty(); }), "Space made no roll");
    const auto count = CountOf(TextOf(korvella.text1));
    Check(count && *count >= -45 && *count <= 90,
          "a roll of 45 dice showed " + Shown(TextOf(korvella.text1)));

    for (const RollCase& roll : kRollCases) {
        Case("rolls of " + Shown(roll.trait));
        std::vector<long> seen;
        for (int i = 0; i < 60; ++i) {
            const std::wstring text = korvella.Roll(roll.trait);
            const auto count = CountOf(text);
            if (!Check(count && *count >= roll.lowest && *count <= roll.highest,
                       "a roll showed " + Shown(text))) {
                break;
            }
            if (std::find(seen.begin(), seen.end(), *count) == seen.end()) {
                seen.push_back(*count);
            }
        }
        // 60 rolls of one die or more show one count every time only for a generator that
        // repeats: for one die the chance is below 2^-55.
        if (roll.highest > 0 && !seen.empty()) {
            Check(seen.size() > 1, "60 rolls all showed " + std::to_string(seen.front()));
        }
    }
}

// --- refusals: a text that does not convert, too long a text, maximizing and resizing -------

enum class Way { Paste, ShiftInsert, SetText, ReplaceSel, Typing };

struct LengthCase {
    const char* name;
    Way way;
    const wchar_t* before;
    int selection_start, selection_end;
    int added;  // characters pasted or set
    bool refused;
};

constexpr int kLimit = form::kTraitBoxLimit;

// A refused edit leaves the caret and the selection as they were, so most cases start with
// them elsewhere than at the text's end, where a box that put its text back would leave them.
// Typing starts from a full box: `before` is then the first characters of Digits(kLimit).
constexpr LengthCase kLengthCases[] = {
    {"Ctrl+V one past the limit", Way::Paste, L"", 0, 0, kLimit + 1, true},
    {"Ctrl+V to one past the limit", Way::Paste, L"12", 1, 1, kLimit - 1, true},
    {"Ctrl+V to the limit", Way::Paste, L"12", 2, 2, kLimit - 2, false},
    {"Ctrl+V over a selection, to the limit", Way::Paste, L"12", 0, 2, kLimit, false},
    {"Ctrl+V over a selection, to one past the limit", Way::Paste, L"123", 1, 2, kLimit - 1, true},
    {"Ctrl+V past the edit control's own limit", Way::Paste, L"12", 0, 1, 40000, true},
    {"Shift+Insert to one past the limit", Way::ShiftInsert, L"12", 1, 1, kLimit - 1, true},
    {"WM_SETTEXT one past the limit", Way::SetText, L"12", 0, 1, kLimit + 1, true},
    {"WM_SETTEXT past the edit control's own limit", Way::SetText, L"12", 1, 1, 40000, true},
    {"WM_SETTEXT to the limit", Way::SetText, L"12", 0, 0, kLimit, false},
    {"EM_REPLACESEL to one past the limit", Way::ReplaceSel, L"12", 1, 1, kLimit - 1, true},
    {"EM_REPLACESEL over a selection, to one past the limit", Way::ReplaceSel, L"123", 2, 0, kLimit,
     true},
    {"typing into a full box", Way::Typing, L"", 3, 3, 1, true},
    {"typing at a full box's end", Way::Typing, L"", kLimit, kLimit, 1, true},
};

// The trait box's selection, as EM_GETSEL gives it (start before end).
std::pair<DWORD, DWORD> SelectionOf(HWND box) {
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(box, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {start, end};
}

std::string Shown(std::pair<DWORD, DWORD> selection) {
    return "(" + std::to_string(selection.first) + ", " + std::to_string(selection.second) + ")";
}

// Digits, so that a text cut short or put in twice shows in its ends.
std::wstring Digits(int length) {
    std::wstring text;
    for (int i = 0; i < length; ++i) {
        text += static_cast<wchar_t>(L'0' + (i * 7 + i / 10) % 10);
    }
    return text;
}

void CheckRefusals(const std::wstring& path) {
    Case("a trait text that does not convert");
    Korvella korvella(path);
    if (!korvella.Ready()) {
        return;
    }
    Check(korvella.BringForward(), "the window does not come to the foreground");
    const std::wstring result = korvella.Roll(L"3");
    Check(CountOf(result).has_value(), "a roll of 3 showed " + Shown(result));
    Check(!korvella.TipShown(), "a tip shows after a roll");
    // What takes the tip down after each: a click on the window beside the labels, where no
    // control lies; Tab, a change of focus; a key. Each roll's click leaves the focus on
    // "Roll It", where a letter does nothing else, and the last ending leaves it there.
    enum class Ending { Click, Tab, Key };
    const struct {
        const wchar_t* trait;
        Ending ending;
    } failures_cases[] = {
        {L"abc", Ending::Click}, {L"abc", Ending::Tab}, {L"abc", Ending::Key}, {L"", Ending::Key},
        {L"32768", Ending::Key}, {L"4 4", Ending::Key}, {L"1.5", Ending::Key},
    };
    for (const auto& failure : failures_cases) {
        const char* ending = failure.ending == Ending::Click ? "a click on the window"
                             : failure.ending == Ending::Tab ? "Tab"
                                                             : "a key";
        const std::wstring_view trait = failure.trait;
        Case("a trait text that does not convert: " + Shown(trait) + ", then " + ending);
        Check(korvella.Roll(failure.trait) == result,
              "the result box became " + Shown(TextOf(korvella.text1)));
        Check(WaitFor([&] { return korvella.TipShown(); }), "no tip shows");
        if (HWND tip = korvella.Tip()) {
            const RECT tip_rect = ScreenRect(tip);
            for (const form::Control& control : form::kControls) {
                HWND child = korvella.Control(control);
                Check(!Overlap(tip_rect, ScreenRect(child)),
                      "the tip " + Shown(tip_rect) + " covers " + std::string(control.name) + " " +
                          Shown(ScreenRect(child)));
            }
            Check(Overlap(tip_rect, ClientRectOnScreen(korvella.window)),
                  "the tip " + Shown(tip_rect) + " lies outside the window");
        }
        switch (failure.ending) {
            case Ending::Click: {
                // Left of the labels, halfway between the boxes; the tip starts at the trait
                // box's left edge.
                const RECT client = ClientRectOnScreen(korvella.window);
                const POINT point{client.left + form::ToPixels(form::kLabel1.twips.left) / 2,
                                  client.top + form::ToPixels(form::kText2.twips.top) * 3 / 4};
                Check(ChildWindowFromPoint(korvella.window,
                                           {point.x - client.left, point.y - client.top}) ==
                          korvella.window,
                      "a control lies at the point to click");
                Click(point);
                break;
            }
            case Ending::Tab:
                Press({VK_TAB});
                Check(korvella.AwaitFocus(korvella.text1),
                      "Tab from \"Roll It\" missed the result box");
                break;
            case Ending::Key:
                Press({'A'});
                break;
        }
        Check(WaitFor([&] { return !korvella.TipShown(); }),
              std::string("the tip stays after ") + ending);
    }

    Press({VK_TAB});
    Press({VK_TAB});
    Check(korvella.AwaitFocus(korvella.text2), "two Tabs from \"Roll It\" missed the trait box");
    for (const LengthCase& length : kLengthCases) {
        Case(length.name);
        // A key typed into an empty box hides a tip left from the case before; once the box
        // shows it, every key sent before it has been handled too.
        korvella.SetTrait(L"");
        Type(L"x");
        Check(WaitFor([&] { return TextOf(korvella.text2) == L"x" && !korvella.TipShown(); }),
              "a typed key did not arrive, or a tip stays after it");
        const std::wstring before =
            length.way == Way::Typing ? Digits(kLimit) : std::wstring(length.before);
        korvella.SetTrait(before);
        SendMessageW(korvella.text2, EM_SETSEL, length.selection_start, length.selection_end);
        const auto selection = SelectionOf(korvella.text2);
        const std::wstring added = Digits(length.added);
        const std::wstring accepted = length.way == Way::SetText
                                          ? added
                                          : before.substr(0, length.selection_start) + added +
                                                before.substr(length.selection_end);
        switch (length.way) {
            case Way::Paste:
            case Way::ShiftInsert:
                if (!Check(PutOnClipboard(added), "the clipboard took no text")) {
                    continue;
                }
                if (length.way == Way::Paste) {
                    Press({VK_CONTROL, 'V'});
                } else {
                    Press({VK_SHIFT, VK_INSERT});
                }
                break;
            case Way::SetText:
                SendMessageW(korvella.text2, WM_SETTEXT, 0,
                             reinterpret_cast<LPARAM>(added.c_str()));
                break;
            case Way::ReplaceSel:
                SendMessageW(korvella.text2, EM_REPLACESEL, TRUE,
                             reinterpret_cast<LPARAM>(added.c_str()));
                break;
            case Way::Typing:
                Type(added);
                break;
        }
        if (length.refused) {
            Check(WaitFor([&] { return korvella.TipShown(); }), "no tip shows");
            Check(
                TextOf(korvella.text2) == before,
                "the trait box holds " + Shown(TextOf(korvella.text2)) + ", not " + Shown(before));
            Check(SelectionOf(korvella.text2) == selection, "the trait box's selection went from " +
                                                                Shown(selection) + " to " +
                                                                Shown(SelectionOf(korvella.text2)));
        } else {
            Check(WaitFor([&] { return TextOf(korvella.text2).size() == accepted.size(); }),
                  "the trait box holds " + Shown(TextOf(korvella.text2)));
            Check(TextOf(korvella.text2) == accepted, "the trait box holds " +
                                                          Shown(TextOf(korvella.text2)) + ", not " +
                                                          Shown(accepted));
            Check(!korvella.TipShown(), "a tip shows");
        }
    }

    Case("SC_MAXIMIZE from another program");
    korvella.SetTrait(L"");
    const RECT place = ScreenRect(korvella.window);
    PostMessageW(korvella.window, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    // Posted after it, so handled after it: once the box shows the character, the window has
    // handled the command.
    PostMessageW(korvella.text2, WM_CHAR, L'9', 1);
    Check(WaitFor([&] { return TextOf(korvella.text2) == L"9"; }),
          "a posted character did not arrive: " + Shown(TextOf(korvella.text2)));
    Check(!IsZoomed(korvella.window), "the window is maximized");
    Check(Same(place, ScreenRect(korvella.window)),
          "the window went from " + Shown(place) + " to " + Shown(ScreenRect(korvella.window)));

    Case("SetWindowPos to another size from another program");
    SetWindowPos(korvella.window, nullptr, 0, 0, (place.right - place.left) * 2,
                 (place.bottom - place.top) * 2, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    Check(Same(place, ScreenRect(korvella.window)),
          "the window went from " + Shown(place) + " to " + Shown(ScreenRect(korvella.window)));
}

// --- the tip and the pointer: the pointer resting on each row of the gap between the boxes --

// "Roll It" pressed from the keyboard with an empty trait box, the pointer resting on each row
// of the gap between the boxes, over the middle of the trait box's width, where the tip
// starts: the tip lies clear of the pointer, the boxes and "Roll It" each time. At `dpi`, which
// the window's monitor must have.
void CheckTipClearOfThePointer(const std::wstring& path, int dpi) {
    Case("the tip beside the pointer at " + std::to_string(dpi) + " dpi");
    Korvella korvella(path);
    if (!korvella.Ready()) {
        return;
    }
    Check(korvella.BringForward(), "the window does not come to the foreground");
    korvella.SetTrait(L"");
    Press({VK_TAB});
    Press({VK_TAB});
    if (!Check(korvella.AwaitFocus(korvella.command1), "two Tabs missed \"Roll It\"")) {
        return;
    }
    const RECT upper = ScreenRect(korvella.text1);
    const RECT lower = ScreenRect(korvella.text2);
    // The gap between the boxes at 96 and at 144 dpi: 53 and 79 rows.
    const int rows = dpi == 144 ? 79 : 53;
    Check(lower.top - upper.bottom == rows, "the gap between the boxes is " +
                                                std::to_string(lower.top - upper.bottom) +
                                                " rows, not " + std::to_string(rows));
    const LONG x = (lower.left + lower.right) / 2;
    int covered = 0;
    for (LONG y = upper.bottom; y < lower.top; ++y) {
        const POINT pointer{x, y};
        // A letter on "Roll It" does nothing but take the last tip down.
        Press({'A'});
        if (!Check(WaitFor([&] { return !korvella.TipShown(); }),
                   "the tip stays after a key, at row " + std::to_string(y))) {
            return;
        }
        SetCursorPos(pointer.x, pointer.y);
        POINT at{};
        Check(WaitFor([&] { return GetCursorPos(&at) && at.x == pointer.x && at.y == pointer.y; }),
              "the pointer did not go to row " + std::to_string(y));
        Press({VK_SPACE});
        if (!Check(WaitFor([&] { return korvella.TipShown(); }),
                   "no tip shows, the pointer at row " + std::to_string(y))) {
            return;
        }
        const RECT tip = ScreenRect(korvella.Tip());
        if (!Check(!PtInRect(&tip, pointer), "the tip " + Shown(tip) + " covers the pointer at (" +
                                                 std::to_string(x) + ", " + std::to_string(y) +
                                                 ")")) {
            ++covered;
        }
        for (HWND control : {korvella.text1, korvella.text2, korvella.command1}) {
            Check(!Overlap(tip, ScreenRect(control)),
                  "the tip " + Shown(tip) + " covers a control " + Shown(ScreenRect(control)) +
                      ", the pointer at row " + std::to_string(y));
        }
    }
    Check(covered == 0, "the tip covered the pointer at " + std::to_string(covered) + " of " +
                            std::to_string(lower.top - upper.bottom) + " rows");
    Check(TextOf(korvella.text1).empty(), "an empty trait box rolled");
}

// --- double-click: the whole number, its sign with it --------------------------------------

void DoubleClick(POINT point) {
    SetCursorPos(point.x, point.y);
    INPUT inputs[4] = {};
    for (INPUT& input : inputs) {
        input.type = INPUT_MOUSE;
    }
    inputs[0].mi.dwFlags = inputs[2].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    inputs[1].mi.dwFlags = inputs[3].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(4, inputs, sizeof(INPUT));
}

// A double-click on a character of either box selects the whole number it belongs to.
void CheckDoubleClick(const std::wstring& path) {
    Korvella korvella(path);
    if (!korvella.Ready()) {
        return;
    }
    Check(korvella.BringForward(), "the window does not come to the foreground");
    const struct {
        const char* name;
        bool result_box;
        const wchar_t* text;
        int clicked;  // the character double-clicked on
        const wchar_t* selected;
    } cases[] = {
        {"result -2 on its digit", true, L"-2", 1, L"-2"},
        {"result -2 on its sign", true, L"-2", 0, L"-2"},
        {"trait -32768", false, L"-32768", 3, L"-32768"},
        {"trait +5", false, L"+5", 1, L"+5"},
        {"trait with blanks around", false, L"  -7  ", 3, L"-7"},
        {"trait 4-2 on the 2", false, L"4-2", 2, L"2"},
        {"trait x-2 on the 2", false, L"x-2", 2, L"2"},
    };
    for (const auto& click : cases) {
        Case(std::string("a double-click: ") + click.name);
        const HWND box = click.result_box ? korvella.text1 : korvella.text2;
        SendMessageW(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(click.text));
        SendMessageW(box, EM_SETSEL, 0, 0);
        // The middle of the character: its left edge and the next one's.
        const LRESULT left = SendMessageW(box, EM_POSFROMCHAR, click.clicked, 0);
        const LRESULT right = SendMessageW(box, EM_POSFROMCHAR, click.clicked + 1, 0);
        const int next = click.clicked + 1 < static_cast<int>(std::wcslen(click.text))
                             ? static_cast<short>(LOWORD(right))
                             : static_cast<short>(LOWORD(left)) + 2;
        POINT point{(static_cast<short>(LOWORD(left)) + next) / 2,
                    static_cast<short>(HIWORD(left)) + 2};
        ClientToScreen(box, &point);
        DoubleClick(point);
        std::wstring selected;
        Check(WaitFor([&] {
                  DWORD start = 0;
                  DWORD end = 0;
                  SendMessageW(box, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                               reinterpret_cast<LPARAM>(&end));
                  selected = TextOf(box).substr(start, end - start);
                  return selected == click.selected;
              }),
              "it selected " + Shown(selected) + ", not " + Shown(click.selected));
    }
}

// --- never maximized: the window's size and state watched throughout ---------------------

// Reads the window's state and rectangle again and again from a thread of its own, for as
// long as it runs: wine 8 sends no location change events to a hook, and a window maximized
// and restored between two messages would show nowhere else.
class Watch {
public:
    Watch(HWND window, RECT place) : window_(window), place_(place) {
        thread_ = CreateThread(nullptr, 0, &Watch::Run, this, 0, nullptr);
    }
    ~Watch() { Stop(); }
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;

    bool Started() const { return thread_ != nullptr; }
    // What it saw until now: whether the window was ever maximized, and a rectangle other
    // than its place, if one.
    void Stop() {
        if (thread_) {
            stop_ = true;
            WaitForSingleObject(thread_, INFINITE);
            CloseHandle(thread_);
            thread_ = nullptr;
        }
    }
    long Reads() const { return reads_; }
    bool Zoomed() const { return zoomed_; }
    std::optional<RECT> Elsewhere() const { return elsewhere_; }

private:
    static DWORD WINAPI Run(LPVOID self) {
        static_cast<Watch*>(self)->Loop();
        return 0;
    }
    void Loop() {
        while (!stop_) {
            const bool zoomed = IsZoomed(window_) != FALSE;
            const RECT now = ScreenRect(window_);
            zoomed_ = zoomed_ || zoomed;
            if (!elsewhere_ && !Same(now, place_)) {
                elsewhere_ = now;
            }
            ++reads_;
        }
    }

    const HWND window_;
    const RECT place_;
    HANDLE thread_ = nullptr;
    std::atomic<bool> stop_{false};
    std::atomic<long> reads_{0};
    std::atomic<bool> zoomed_{false};
    std::optional<RECT> elsewhere_;  // written by the thread alone until it has ended
};

// Another program's ways to maximize the window: the window never shows maximized nor at
// another size, not even between one message and the next. SC_MAXIMIZE, which the window menu
// and other programs send, is refused before anything changes, so the window is not maximized
// when SendMessage returns, before the window has handled anything else. ShowWindow sets the
// maximized state itself, before the window hears of it: there only the size counts, and the
// state must end.
void CheckNeverMaximized(const std::wstring& path) {
    Case("a KORVELLA to maximize");
    Korvella korvella(path);
    if (!korvella.Ready()) {
        return;
    }
    const RECT place = ScreenRect(korvella.window);
    const struct {
        const char* name;
        bool refused_before_any_change;
        std::function<void()> maximize;
    } ways[] = {
        {"SC_MAXIMIZE sent", true,
         [&] { SendMessageW(korvella.window, WM_SYSCOMMAND, SC_MAXIMIZE, 0); }},
        {"SC_MAXIMIZE sent with the window menu's mouse position", true,
         [&] {
             SendMessageW(korvella.window, WM_SYSCOMMAND, SC_MAXIMIZE | 2,
                          MAKELPARAM(place.left + 20, place.top + 8));
         }},
        {"ShowWindow(SW_MAXIMIZE)", false, [&] { ShowWindow(korvella.window, SW_MAXIMIZE); }},
        {"SetWindowPlacement maximized", false,
         [&] {
             WINDOWPLACEMENT placement{};
             placement.length = sizeof placement;
             GetWindowPlacement(korvella.window, &placement);
             placement.showCmd = SW_SHOWMAXIMIZED;
             SetWindowPlacement(korvella.window, &placement);
         }},
    };
    for (const auto& way : ways) {
        Case(way.name);
        Watch watch(korvella.window, place);
        if (!Check(watch.Started(), "no thread to watch the window")) {
            return;
        }
        // Under way before the command, so that it sees what the command does at once.
        Check(WaitFor([&] { return watch.Reads() > 10; }), "the watch reads nothing");
        way.maximize();
        if (way.refused_before_any_change) {
            Check(!IsZoomed(korvella.window), "the window is maximized as the command returns");
        }
        // Once a posted message has come back through the window's queue, whatever it posted
        // itself on the way has been handled too.
        korvella.SetTrait(L"");
        PostMessageW(korvella.text2, WM_CHAR, L'9', 1);
        Check(WaitFor([&] { return TextOf(korvella.text2) == L"9"; }),
              "a posted character did not arrive: " + Shown(TextOf(korvella.text2)));
        Check(WaitFor([&] { return !IsZoomed(korvella.window); }), "the window stays maximized");
        watch.Stop();
        if (way.refused_before_any_change) {
            Check(!watch.Zoomed(), "the window was maximized for a moment");
        }
        if (const std::optional<RECT> elsewhere = watch.Elsewhere()) {
            Check(false, "the window went from " + Shown(place) + " to " + Shown(*elsewhere));
        }
        const RECT now = ScreenRect(korvella.window);
        Check(Same(place, now), "the window went from " + Shown(place) + " to " + Shown(now));
    }
}

// --- Enter: on every control that takes the focus, nothing rolls ----------------------------

void CheckEnter(const std::wstring& path) {
    Case("first focus");
    Korvella korvella(path);
    if (!korvella.Ready()) {
        return;
    }
    Check(korvella.BringForward(), "the window does not come to the foreground");
    Check(korvella.AwaitFocus(korvella.text1), "the focus is not first in the result box");
    // A trait of many dice, so that a roll would show a count in the result box, which is
    // empty until then.
    korvella.SetTrait(L"20");
    // In tab order from the result box, where the focus starts.
    const struct {
        const char* name;
        HWND control;
    } controls[] = {
        {"the result box", korvella.text1},
        {"the trait box", korvella.text2},
        {"\"Roll It\"", korvella.command1},
    };
    const std::initializer_list<WORD> enters[] = {
        {VK_RETURN},
        {VK_CONTROL, VK_RETURN},
        {VK_SHIFT, VK_RETURN},
    };
    for (const auto& control : controls) {
        if (!Check(korvella.AwaitFocus(control.control),
                   std::string("Tab did not reach ") + control.name)) {
            return;
        }
        Case(std::string("Enter, Ctrl+Enter and Shift+Enter in ") + control.name);
        for (const auto& keys : enters) {
            Press(keys);
        }
        // Keys are handled in order: once Tab has moved the focus on, every Enter before it has
        // been handled.
        Press({VK_TAB});
        const HWND next = control.control == korvella.command1 ? korvella.text1
                          : control.control == korvella.text1  ? korvella.text2
                                                               : korvella.command1;
        Check(korvella.AwaitFocus(next), std::string("Tab from ") + control.name + " went amiss");
        Check(TextOf(korvella.text1).empty(), std::string("Enter in ") + control.name +
                                                  " rolled: " + Shown(TextOf(korvella.text1)));
        Check(TextOf(korvella.text2) == L"20", std::string("Enter in ") + control.name +
                                                   " made the trait box " +
                                                   Shown(TextOf(korvella.text2)));
    }
    Case("a click after the Enters");
    // The same trait rolls with a click, so that the checks above were of a box a roll fills.
    SendMessageW(korvella.command1, BM_CLICK, 0, 0);
    Check(CountOf(TextOf(korvella.text1)).has_value(),
          "a click on \"Roll It\" showed " + Shown(TextOf(korvella.text1)));
}

// --- accessibility: what MSAA gives, and the events after rolls ----------------------------

struct Accessible {
    explicit Accessible(HWND window) {
        AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                   reinterpret_cast<void**>(&object));
    }
    ~Accessible() {
        if (object) {
            object->Release();
        }
    }
    Accessible(const Accessible&) = delete;
    Accessible& operator=(const Accessible&) = delete;

    static std::wstring Take(BSTR text) {
        std::wstring taken = text ? std::wstring(text, SysStringLen(text)) : L"";
        SysFreeString(text);
        return taken;
    }
    std::wstring Name() const {
        BSTR name = nullptr;
        object->get_accName(self, &name);
        return Take(name);
    }
    std::wstring Value() const {
        BSTR value = nullptr;
        object->get_accValue(self, &value);
        return Take(value);
    }
    long Role() const {
        VARIANT role;
        VariantInit(&role);
        object->get_accRole(self, &role);
        return role.vt == VT_I4 ? role.lVal : -1;
    }
    long State() const {
        VARIANT state;
        VariantInit(&state);
        object->get_accState(self, &state);
        return state.vt == VT_I4 ? state.lVal : 0;
    }

    IAccessible* object = nullptr;
    VARIANT self = [] {
        VARIANT child;
        VariantInit(&child);
        child.vt = VT_I4;
        child.lVal = CHILDID_SELF;
        return child;
    }();
};

// The events on the result box that tell a screen reader its text has changed, and the
// windows whose name changed.
std::vector<DWORD> result_box_events;
std::vector<HWND> renamed;
HWND watched_box = nullptr;

void CALLBACK OnEvent(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD,
                      DWORD) {
    if (event == EVENT_OBJECT_NAMECHANGE) {
        renamed.push_back(window);
    }
    if (window == watched_box && object == OBJID_CLIENT && child == CHILDID_SELF &&
        (event == EVENT_OBJECT_VALUECHANGE || event == EVENT_OBJECT_NAMECHANGE)) {
        result_box_events.push_back(event);
    }
}

void CheckAccessibility(const std::wstring& path) {
    Korvella korvella(path);
    if (!korvella.Ready()) {
        return;
    }
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const std::wstring result = korvella.Roll(L"5");
    korvella.SetTrait(L"17");

    struct Wanted {
        const form::Control& control;
        std::wstring name;
        std::optional<std::wstring> value;
    };
    const Wanted wanted[] = {
        {form::kText1, Wide(form::kLabel1.text), result},
        {form::kText2, Wide(form::kLabel2.text), L"17"},
        {form::kLabel1, Wide(form::kLabel1.text), std::nullopt},
        {form::kLabel2, Wide(form::kLabel2.text), std::nullopt},
        {form::kCommand1, Wide(form::kCommand1.text), std::nullopt},
    };
    for (const Wanted& control : wanted) {
        Case("MSAA of " + std::string(control.control.name));
        const Accessible accessible(korvella.Control(control.control));
        if (!Check(accessible.object != nullptr, "AccessibleObjectFromWindow gave nothing")) {
            continue;
        }
        Check(accessible.Name() == control.name, "its name is " + Shown(accessible.Name()));
        const long state = accessible.State();
        Check((state & (STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_UNAVAILABLE)) == 0,
              "it is invisible or unavailable");
        if (control.control.kind == form::Kind::TextBox) {
            Check(accessible.Role() == ROLE_SYSTEM_TEXT,
                  "its role is " + std::to_string(accessible.Role()) + ", not text");
            Check(accessible.Value() == *control.value,
                  "its value is " + Shown(accessible.Value()));
            Check(((state & STATE_SYSTEM_READONLY) != 0) == control.control.locked,
                  control.control.locked ? "it is not read-only" : "it is read-only");
            Check((state & STATE_SYSTEM_FOCUSABLE) != 0, "it is not focusable");
        }
    }

    Case("events after rolls");
    watched_box = korvella.text1;
    // Every process's events, sorted by window in OnEvent: wine 8 delivers none to a hook
    // limited to one process.
    HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_NAMECHANGE, EVENT_OBJECT_VALUECHANGE, nullptr,
                                         OnEvent, 0, 0, WINEVENT_OUTOFCONTEXT);
    if (!Check(hook != nullptr, "SetWinEventHook failed")) {
        return;
    }
    // A first roll of nothing, the same again, and a roll of dice: each is told, the repeat too.
    for (const wchar_t* trait : {L"0", L"0", L"-4", L"2"}) {
        Case(std::string("events after a roll of ") + Shown(trait));
        const std::size_t before = result_box_events.size();
        const std::wstring shown = korvella.Roll(trait);
        Check(WaitFor([&] { return result_box_events.size() > before; }, 5s),
              "no value or name change on the result box after it showed " + Shown(shown));
        const Accessible accessible(korvella.text1);
        if (accessible.object) {
            Check(accessible.Value() == shown,
                  "its value is " + Shown(accessible.Value()) + " where it shows " + Shown(shown));
        }
    }

    // A rejection is told as the tip's name, its words, changing; each time, a repeat too.
    const std::wstring too_long = Digits(kLimit + 1);
    const struct {
        const char* name;
        std::function<void()> reject;
    } rejections[] = {
        {"a trait text that does not convert", [&] { korvella.Roll(L"abc"); }},
        {"the same again", [&] { korvella.Roll(L"abc"); }},
        {"a WM_SETTEXT past the limit",
         [&] {
             SendMessageW(korvella.text2, WM_SETTEXT, 0,
                          reinterpret_cast<LPARAM>(too_long.c_str()));
         }},
    };
    for (const auto& rejection : rejections) {
        Case(std::string("events after ") + rejection.name);
        const std::size_t before = renamed.size();
        rejection.reject();
        Check(WaitFor(
                  [&] {
                      HWND tip = korvella.Tip();
                      return tip && std::find(renamed.begin() + static_cast<std::ptrdiff_t>(before),
                                              renamed.end(), tip) != renamed.end();
                  },
                  5s),
              "no name change on the tip");
    }
    UnhookWinEvent(hook);
}

// --- second instance ----------------------------------------------------------------------

void CheckSecondInstance(const std::wstring& path) {
    Case("a second KORVELLA");
    Korvella first(path);
    if (!first.Ready()) {
        return;
    }
    Korvella second(path);
    if (!second.Ready()) {
        return;
    }
    const RECT a = ScreenRect(first.window);
    const RECT b = ScreenRect(second.window);
    Check(!Overlap(a, b), "the second window " + Shown(b) + " overlaps the first " + Shown(a));
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(second.window, MONITOR_DEFAULTTONEAREST), &monitor);
    RECT inside;
    Check(IntersectRect(&inside, &b, &monitor.rcWork) && EqualRect(&inside, &b),
          "the second window " + Shown(b) + " leaves the work area " + Shown(monitor.rcWork));
}

// --- close -------------------------------------------------------------------------------

void CheckClose(const std::wstring& path) {
    const struct {
        const char* name;
        std::function<void(const Korvella&)> close;
    } ways[] = {
        {"WM_CLOSE", [](const Korvella& k) { PostMessageW(k.window, WM_CLOSE, 0, 0); }},
        {"the window menu's Close",
         [](const Korvella& k) { PostMessageW(k.window, WM_SYSCOMMAND, SC_CLOSE, 0); }},
        {"Alt+F4",
         [](const Korvella& k) {
             Check(k.BringForward(), "the window does not come to the foreground");
             Press({VK_MENU, VK_F4});
         }},
    };
    for (const auto& way : ways) {
        Case("closing with " + std::string(way.name));
        Korvella korvella(path);
        if (!korvella.Ready()) {
            continue;
        }
        way.close(korvella);
        const DWORD code = korvella.program.AwaitExit();
        Check(code == 0, code == STILL_ACTIVE ? std::string("the program goes on running")
                                              : "the program ended with " + std::to_string(code));
    }
}

// --- start: what a test is told when a program shows no window ---------------------------

// A program that does not start and one that ends at once, each without a window: the reason
// given tells them apart, with CreateProcessW's error or the exit code.
void CheckStart() {
    struct Row {
        const wchar_t* path;
        const char* reason;
    };
    const Row rows[] = {
        {L"C:\\windows\\no such folder\\none.exe",
         "it did not start: CreateProcessW failed with error 3 ("},
        {L"C:\\windows\\system32\\hostname.exe", "it ended with exit code 0 (0x00000000) within "},
    };
    for (const Row& row : rows) {
        Case("no window from " + Narrow(row.path));
        Program program(row.path);
        const bool shown = program.AwaitWindow(10s) != nullptr;
        const std::string why = program.WhyNoWindow();
        Check(!shown && why.starts_with(row.reason),
              "the reason given is \"" + why + "\", not one beginning \"" + row.reason + "\"");
    }
}

// --- where: a KORVELLA started elsewhere ---------------------------------------------------

// "frame LEFT TOP client LEFT TOP WIDTH HEIGHT": its visible frame's corner and its client
// area, in the screen's pixels.
int PrintWhere() {
    HWND window = nullptr;
    if (!WaitFor([&] {
            window = FindWindowW(L"KORVELLA", Wide(form::kCaption).c_str());
            return window != nullptr && IsWindowVisible(window);
        })) {
        std::puts("no KORVELLA window shows");
        return 1;
    }
    const RECT frame = VisibleFrame(window);
    const RECT client = ClientRectOnScreen(window);
    std::printf("frame %ld %ld client %ld %ld %ld %ld\n", frame.left, frame.top, client.left,
                client.top, client.right - client.left, client.bottom - client.top);
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) {
        std::fputs("usage: korvella_driver PATH\\KORVELLA.exe GROUP [DPI]\n", stderr);
        return 2;
    }
    // Physical pixels, whatever the DPI: the window's own, as the user sees them.
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    const std::wstring path = argv[1];
    const std::wstring group = argv[2];
    const int dpi = argc > 3 ? std::stoi(argv[3]) : 96;
    // A program reads the system DPI when it starts (GetDpiForSystem reads the setting as it
    // is now), and wine gives it another program's coordinates and DPI in its own terms. The
    // driver starts itself again once it has set the DPI, so that it reads the DPI KORVELLA is
    // about to read, and both see the same pixels.
    if (!GetEnvironmentVariableW(kAgain, nullptr, 0)) {
        SetSystemDpi(dpi);
        return AgainAtSystemDpi();
    }

    if (group == L"where") {
        return PrintWhere();
    }
    if (group == L"window") {
        CheckWindow(path, dpi);
    } else if (group == L"window_dpi_changed") {
        // DPI set in a wine session that started at another (tests/win32/in_wine): wine 8 gives
        // the window the new DPI, wine 10 the session's, and draws the frame at the new one.
        CheckWindow(path, 0);
    } else if (group == L"input") {
        CheckInput(path);
    } else if (group == L"refusals") {
        CheckRefusals(path);
    } else if (group == L"never_maximized") {
        CheckNeverMaximized(path);
    } else if (group == L"enter") {
        CheckEnter(path);
    } else if (group == L"tip_pointer") {
        CheckTipClearOfThePointer(path, dpi);
    } else if (group == L"double_click") {
        CheckDoubleClick(path);
    } else if (group == L"accessibility") {
        CheckAccessibility(path);
    } else if (group == L"second_instance") {
        CheckSecondInstance(path);
    } else if (group == L"close") {
        CheckClose(path);
    } else if (group == L"start") {
        CheckStart();
    } else {
        std::fprintf(stderr, "no group %s\n", Narrow(group).c_str());
        return 2;
    }
    std::printf("%s: %d checks failed\n", Narrow(group).c_str(), failures);
    return failures ? 1 : 0;
}
