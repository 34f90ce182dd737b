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
#include <cstdint>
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

// The left button pressed or released at a point on the screen. Each press and release
// carries the point itself: a pointer motion the window's process reads late, from an earlier
// move, would otherwise put a click where the pointer was before.
INPUT LeftButton(POINT point, DWORD button) {
    // Absolute positions count 65536ths of the primary screen; a quarter pixel past the
    // point's left and top edges lands on the point whether the system rounds or truncates.
    const auto at = [](LONG pixel, int pixels) {
        return static_cast<LONG>((4 * pixel + 1) * 65536LL / (4LL * pixels));
    };
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = at(point.x, GetSystemMetrics(SM_CXSCREEN));
    input.mi.dy = at(point.y, GetSystemMetrics(SM_CYSCREEN));
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | button;
    return input;
}

// A click of the left button at a point on the screen, as a user's mouse makes it.
void Click(POINT point) {
    SetCursorPos(point.x, point.y);
    INPUT inputs[] = {LeftButton(point, MOUSEEVENTF_LEFTDOWN),
                      LeftButton(point, MOUSEEVENTF_LEFTUP)};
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

// The screen's pixels in a rectangle, as the user sees them: copied from the screen's device
// context, 0xRRGGBB each.
class Pixels {
public:
    explicit Pixels(const RECT& rect)
        : rect_(rect), width_(rect.right - rect.left), height_(rect.bottom - rect.top) {
        data_.resize(static_cast<std::size_t>(width_ * height_));
        const HDC screen = GetDC(nullptr);
        const HDC memory = CreateCompatibleDC(screen);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width_;
        info.bmiHeader.biHeight = -height_;  // top-down
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        const HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (bitmap) {
            const HGDIOBJ old = SelectObject(memory, bitmap);
            if (BitBlt(memory, 0, 0, width_, height_, screen, rect.left, rect.top, SRCCOPY)) {
                GdiFlush();
                std::memcpy(data_.data(), bits, data_.size() * sizeof(std::uint32_t));
                read_ = true;
            }
            SelectObject(memory, old);
            DeleteObject(bitmap);
        }
        DeleteDC(memory);
        ReleaseDC(nullptr, screen);
    }
    bool Read() const { return read_; }
    // At a point on the screen within the rectangle.
    std::uint32_t At(LONG x, LONG y) const {
        return data_[static_cast<std::size_t>((y - rect_.top) * width_ + (x - rect_.left))] &
               0xFFFFFF;
    }

private:
    RECT rect_;
    LONG width_;
    LONG height_;
    std::vector<std::uint32_t> data_;
    bool read_ = false;
};

std::string Hex(std::uint32_t colour) {
    char text[16];
    std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(colour));
    return text;
}

// What is wrong with a box's border on the screen, if anything: its two outer rings of pixels,
// each side one colour, the left as the top and the right as the bottom (a sunken edge, and
// the themes' one colour all round); the outermost ring unlike the window's background.
std::optional<std::string> BorderFault(const RECT& box, std::uint32_t background) {
    const Pixels pixels(box);
    if (!pixels.Read()) {
        return "the screen's pixels could not be read";
    }
    for (LONG ring = 0; ring < 2; ++ring) {
        const LONG left = box.left + ring;
        const LONG top = box.top + ring;
        const LONG right = box.right - 1 - ring;
        const LONG bottom = box.bottom - 1 - ring;
        // Each side without its corners, which the two sides that meet there share.
        const std::uint32_t top_colour = pixels.At(left + 1, top);
        const std::uint32_t bottom_colour = pixels.At(left + 1, bottom);
        if (ring == 0 && top_colour == background) {
            return "its top edge is the window's background " + Hex(background);
        }
        struct Side {
            const char* name;
            LONG x, y, dx, dy, length;
            std::uint32_t colour;
        };
        const Side sides[] = {
            {"top", left + 1, top, 1, 0, right - left - 1, top_colour},
            {"bottom", left + 1, bottom, 1, 0, right - left - 1, bottom_colour},
            {"left", left, top + 1, 0, 1, bottom - top - 1, top_colour},
            {"right", right, top + 1, 0, 1, bottom - top - 1, bottom_colour},
        };
        for (const Side& side : sides) {
            for (LONG i = 0; i < side.length; ++i) {
                const LONG x = side.x + i * side.dx;
                const LONG y = side.y + i * side.dy;
                if (pixels.At(x, y) != side.colour) {
                    return "ring " + std::to_string(ring) + ", the " + side.name + " edge: " +
                           Hex(pixels.At(x, y)) + " at " + std::to_string(x - box.left) + "," +
                           std::to_string(y - box.top) + " of the box, where it is " +
                           Hex(side.colour);
                }
            }
        }
    }
    return std::nullopt;
}

// The window's background as the screen shows it where no control lies, left of the labels.
std::uint32_t BackgroundOf(HWND window) {
    const RECT client = ClientRectOnScreen(window);
    const Pixels pixels({client.left + 2, client.top + 2, client.left + 3, client.top + 3});
    return pixels.Read() ? pixels.At(client.left + 2, client.top + 2) : 0;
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

// --- the font: every text whole, at the largest size that fits -----------------------------

// The system's message font at `points` for the programs started while this lives, as a user
// sets it; the font before it given back at the end.
class MessageFontAt {
public:
    MessageFontAt(double points, int dpi) {
        before_.cbSize = sizeof before_;
        if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof before_, &before_, 0)) {
            return;
        }
        NONCLIENTMETRICSW metrics = before_;
        metrics.lfMessageFont.lfHeight = -static_cast<LONG>(points * dpi / 72 + 0.5);
        set_ = SystemParametersInfoW(SPI_SETNONCLIENTMETRICS, sizeof metrics, &metrics,
                                     SPIF_UPDATEINIFILE) != FALSE;
    }
    ~MessageFontAt() {
        if (set_) {
            SystemParametersInfoW(SPI_SETNONCLIENTMETRICS, sizeof before_, &before_,
                                  SPIF_UPDATEINIFILE);
        }
    }
    MessageFontAt(const MessageFontAt&) = delete;
    MessageFontAt& operator=(const MessageFontAt&) = delete;
    bool Set() const { return set_; }

private:
    NONCLIENTMETRICSW before_{};
    bool set_ = false;
};

// The columns of a rectangle on the screen where something other than `background` is drawn:
// the first and one past the last, if any.
struct Ink {
    bool seen = false;
    LONG first = 0;
    LONG end = 0;
};

Ink InkColumns(const RECT& rect, std::uint32_t background) {
    const Pixels pixels(rect);
    Ink ink;
    for (LONG x = rect.left; pixels.Read() && x < rect.right; ++x) {
        for (LONG y = rect.top; y < rect.bottom; ++y) {
            if (pixels.At(x, y) != background) {
                ink.first = ink.seen ? ink.first : x;
                ink.end = x + 1;
                ink.seen = true;
                break;
            }
        }
    }
    return ink;
}

// The ink of a text in `rect` once it is `whole`, read again until it is or the time is up:
// a window not yet painted, or still painting, shows what was there before. The background is
// read again each time, from the window's own pixels.
Ink SettledInk(const RECT& rect, const std::function<std::uint32_t()>& background,
               const std::function<bool(const Ink&)>& whole) {
    Ink ink;
    WaitFor(
        [&] {
            ink = InkColumns(rect, background());
            return ink.seen && whole(ink);
        },
        5s);
    return ink;
}

// Where an edit control puts a character: its left edge, in the box's client area.
LONG PositionOf(HWND box, int character) {
    return static_cast<short>(LOWORD(SendMessageW(box, EM_POSFROMCHAR, character, 0)));
}

// The font the window fitted, as it shows: the height of the line the trait box draws its text
// in and the width of "-3276" there (from the first character's left edge to the last's).
struct FontSeen {
    LONG line;
    LONG width;
};

// The window's fitted font at one DPI and message font, as numbers of the driver's own.
struct FontCase {
    int dpi;
    double points;  // the message font; 0: wine's own (8 pt)
    FontSeen seen;
};

constexpr FontCase kFontCases[] = {
    {96, 0, {13, 28}},
    {96, 7, {11, 23}},
    {96, 16, {13, 28}},
    {144, 0, {21, 42}},
    {144, 16, {21, 42}},
};

// Every text the window shows whole, in the font it fitted, which is the largest that fits:
// the labels' ink ending before their boxes, "Roll It"'s within the button's edges, the widest
// texts of the boxes not scrolled with the caret after them.
void CheckFont(const std::wstring& path, const FontCase& font) {
    Case("the texts at " + std::to_string(font.dpi) + " dpi, message font " +
         (font.points ? std::to_string(static_cast<int>(font.points)) + " pt" : "wine's own"));
    std::optional<MessageFontAt> message_font;
    if (font.points) {
        message_font.emplace(font.points, font.dpi);
        if (!Check(message_font->Set(), "the message font could not be set")) {
            return;
        }
    }
    Korvella korvella(path);
    if (!korvella.Ready()) {
        return;
    }
    for (const form::Control* label : {&form::kLabel1, &form::kLabel2}) {
        const RECT rect = ScreenRect(korvella.Control(*label));
        const RECT box = ScreenRect(korvella.Control(*form::NamedBy(*label)));
        const RECT room{rect.left, rect.top, box.left, rect.bottom};
        // Clear of the box: the window's background showing between them.
        const auto clear = [&](const Ink& ink) { return ink.end < box.left - 1; };
        const Ink ink =
            SettledInk(room, [&] { return BackgroundOf(korvella.window); }, clear);
        if (Check(ink.seen, std::string(label->name) + " shows no text")) {
            std::printf("%s ink %ld to %ld of %ld\n", label->name.data(), ink.first - rect.left,
                        ink.end - rect.left, box.left - rect.left);
            Check(clear(ink), std::string(label->name) + "'s text reaches " +
                                              std::to_string(ink.end - rect.left) +
                                              " px, its box begins at " +
                                              std::to_string(box.left - rect.left));
        }
    }
    {
        const RECT button = ScreenRect(korvella.command1);
        const LONG edge = MulDiv(3, font.dpi, 96);
        const RECT inside{button.left + edge, button.top + edge, button.right - edge,
                          button.bottom - edge};
        // Within the button's edges, its face showing on both sides; the face's colour read
        // beside the text.
        const auto within = [&](const Ink& ink) {
            return ink.first > inside.left && ink.end < inside.right;
        };
        const Ink ink = SettledInk(
            inside,
            [&] {
                const Pixels face({inside.left, inside.top, inside.left + 1, inside.top + 1});
                return face.Read() ? face.At(inside.left, inside.top) : 0u;
            },
            within);
        if (Check(ink.seen, "\"Roll It\" shows no text")) {
            std::printf("button ink %ld to %ld of %ld\n", ink.first - button.left,
                        ink.end - button.left, button.right - button.left);
            Check(within(ink),
                  "\"Roll It\" runs into the button's edges: its ink from " +
                      std::to_string(ink.first - button.left) + " to " +
                      std::to_string(ink.end - button.left) + " px");
        }
    }
    for (const auto& [box, text] : {std::pair{korvella.text2, L"-32768"},
                                    std::pair{korvella.text1, L"-32767"},
                                    std::pair{korvella.text1, L"65534"}}) {
        SendMessageW(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
        const int length = static_cast<int>(std::wcslen(text));
        SendMessageW(box, EM_SETSEL, length, length);
        RECT line{};
        SendMessageW(box, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&line));
        std::printf("%ls: rect %s first %ld last %ld\n", text, Shown(line).c_str(),
                    PositionOf(box, 0), PositionOf(box, length - 1));
        Check(PositionOf(box, 0) >= line.left,
              "with the caret after " + Shown(text) + " the box scrolls its text: its first " +
                  "character at " + std::to_string(PositionOf(box, 0)) + ", its line from " +
                  std::to_string(line.left));
    }
    RECT line{};
    SendMessageW(korvella.text2, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&line));
    SendMessageW(korvella.text2, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"-32768"));
    const FontSeen seen{line.bottom - line.top,
                        PositionOf(korvella.text2, 5) - PositionOf(korvella.text2, 0)};
    Check(seen.line == font.seen.line && seen.width == font.seen.width,
          "the font's line is " + std::to_string(seen.line) + " px high and \"-3276\" " +
              std::to_string(seen.width) + " px wide, not " + std::to_string(font.seen.line) +
              " and " + std::to_string(font.seen.width));
}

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

    // What the window painted at start, once it waits for input: each box's border whole,
    // with no label painted over it.
    Case("the boxes' borders at " + std::to_string(dpi) + " dpi");
    const std::uint32_t background = BackgroundOf(korvella.window);
    for (HWND box : {korvella.text1, korvella.text2}) {
        std::optional<std::string> fault;
        WaitFor([&] { return !(fault = BorderFault(ScreenRect(box), background)); }, 5s);
        Check(!fault, "the border of the box at " + Shown(ScreenRect(box)) + ": " +
                          fault.value_or(""));
    }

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
    // A text of its own to paste or set in place of `added` digits, and what the box takes of
    // it in place of the selection.
    const wchar_t* text = nullptr;
    const wchar_t* taken = nullptr;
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
    {"Ctrl+V of a text that starts with a line break, over a selection", Way::Paste, L"55", 0, 2,
     0, false, L"\n5", L" 5"},
    {"Ctrl+V of a text that starts with a Windows line break, over a selection", Way::Paste,
     L"55", 0, 2, 0, false, L"\r\n5\r\n", L" 5 "},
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
        const std::wstring added = length.text ? length.text : Digits(length.added);
        const std::wstring taken = length.taken ? length.taken : added;
        const std::wstring accepted = length.way == Way::SetText
                                          ? taken
                                          : before.substr(0, length.selection_start) + taken +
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

// The rectangle of a KORVELLA window's tip as the tip's window first becomes visible, read
// from a thread of its own again and again from before the tip is asked for: wine 8 sends no
// EVENT_OBJECT_SHOW for it, and a tip shown in one place and moved to another a moment later
// would show only so.
class FirstShow {
public:
    explicit FirstShow(HWND owner) : owner_(owner) {
        thread_ = CreateThread(nullptr, 0, &FirstShow::Run, this, 0, nullptr);
    }
    ~FirstShow() {
        stop_ = true;
        if (thread_) {
            WaitForSingleObject(thread_, INFINITE);
            CloseHandle(thread_);
        }
    }
    FirstShow(const FirstShow&) = delete;
    FirstShow& operator=(const FirstShow&) = delete;

    bool Started() const { return thread_ != nullptr; }
    // The rectangle, once the tip has shown within `timeout`.
    std::optional<RECT> Await(std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        if (!thread_ || !WaitFor([&] { return seen_.load(); }, timeout)) {
            return std::nullopt;
        }
        return rect_;
    }

private:
    static DWORD WINAPI Run(LPVOID self) {
        static_cast<FirstShow*>(self)->Loop();
        return 0;
    }
    HWND Find() const {
        for (HWND tip = FindWindowExW(nullptr, nullptr, TOOLTIPS_CLASSW, nullptr); tip;
             tip = FindWindowExW(nullptr, tip, TOOLTIPS_CLASSW, nullptr)) {
            if (GetWindow(tip, GW_OWNER) == owner_) {
                return tip;
            }
        }
        return nullptr;
    }
    void Loop() {
        HWND tip = nullptr;
        while (!stop_) {
            if (!tip) {
                tip = Find();
            } else if (IsWindowVisible(tip)) {
                // The first rectangle read once it is visible.
                GetWindowRect(tip, &rect_);
                seen_ = true;
                return;
            }
        }
    }

    const HWND owner_;
    HANDLE thread_ = nullptr;
    std::atomic<bool> stop_{false};
    std::atomic<bool> seen_{false};
    RECT rect_{};  // written by the thread alone until seen_
};

// "Roll It" pressed from the keyboard with an empty trait box, the pointer resting on a row of
// the gap between the boxes, over the middle of the trait box's width, where the tip starts:
// as the tip first shows, and once the window has done with it, it lies clear of the pointer,
// the boxes and "Roll It".
bool CheckTipAt(const Korvella& korvella, LONG y, const std::string& which) {
    const RECT lower = ScreenRect(korvella.text2);
    const POINT pointer{(lower.left + lower.right) / 2, y};
    const std::string where = which + ", the pointer at (" + std::to_string(pointer.x) + ", " +
                              std::to_string(pointer.y) + ")";
    SetCursorPos(pointer.x, pointer.y);
    POINT at{};
    if (!Check(WaitFor([&] { return GetCursorPos(&at) && at.x == pointer.x && at.y == pointer.y; }),
               "the pointer did not go to row " + std::to_string(y))) {
        return false;
    }
    FirstShow show(korvella.window);
    if (!Check(show.Started(), "no thread to watch the tip")) {
        return false;
    }
    Press({VK_SPACE});
    const std::optional<RECT> first = show.Await();
    if (!Check(first.has_value(), "no tip shows: " + where)) {
        return false;
    }
    bool clear = Check(!PtInRect(&*first, pointer),
                       "the tip " + Shown(*first) + " covers the pointer as it shows: " + where);
    // Where the pointer leaves it room, in the middle of the gap (its top rounded down), from
    // the trait box's left edge.
    const LONG upper_bottom = ScreenRect(korvella.text1).bottom;
    const LONG tip_height = first->bottom - first->top;
    const LONG middle_top = (upper_bottom + lower.top - tip_height) / 2;
    const RECT middle{lower.left, middle_top, lower.left + 1, middle_top + tip_height};
    if (!PtInRect(&middle, {lower.left, pointer.y})) {
        clear = Check(first->left == lower.left && first->top == middle_top,
                      "the tip shows at " + Shown(*first) + ", not in the gap's middle at " +
                          std::to_string(lower.left) + "," + std::to_string(middle_top) + ": " +
                          where) &&
                clear;
    }
    for (HWND control : {korvella.text1, korvella.text2, korvella.command1}) {
        clear = Check(!Overlap(*first, ScreenRect(control)),
                      "the tip " + Shown(*first) + " covers a control " +
                          Shown(ScreenRect(control)) + " as it shows: " + where) &&
                clear;
    }
    // Once a message sent to the window returns, the window has done with the key.
    SendMessageW(korvella.window, WM_NULL, 0, 0);
    const RECT then = ScreenRect(korvella.Tip());
    return Check(Same(then, *first), "the tip showed at " + Shown(*first) + ", then moved to " +
                                         Shown(then) + ": " + where) &&
           clear;
}

// The first tip of a KORVELLA started afresh, the pointer on each row of the gap in turn, and
// a later tip of the same KORVELLA with the pointer half the gap away. At `dpi`, which the
// window's monitor must have.
void CheckTipClearOfThePointer(const std::wstring& path, int dpi) {
    // The gap between the boxes at 96 and at 144 dpi: 53 and 79 rows.
    const int rows = dpi == 144 ? 79 : 53;
    int covered = 0;
    for (int row = 0; row < rows; ++row) {
        Case("the tip beside the pointer at " + std::to_string(dpi) + " dpi, row " +
             std::to_string(row) + " of the gap");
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
        if (!Check(lower.top - upper.bottom == rows,
                   "the gap between the boxes is " + std::to_string(lower.top - upper.bottom) +
                       " rows, not " + std::to_string(rows))) {
            return;
        }
        covered += CheckTipAt(korvella, upper.bottom + row, "the first tip") ? 0 : 1;
        // A letter on "Roll It" does nothing but take the tip down.
        Press({'A'});
        if (!Check(WaitFor([&] { return !korvella.TipShown(); }), "the tip stays after a key")) {
            return;
        }
        covered +=
            CheckTipAt(korvella, upper.bottom + (row + rows / 2) % rows, "a later tip") ? 0 : 1;
        Check(TextOf(korvella.text1).empty(), "an empty trait box rolled");
    }
    Check(covered == 0, "the tip was misplaced " + std::to_string(covered) + " times in " +
                            std::to_string(rows) + " rows");
}

// --- double-click: the whole number, its sign with it --------------------------------------

void DoubleClick(POINT point) {
    SetCursorPos(point.x, point.y);
    INPUT inputs[] = {
        LeftButton(point, MOUSEEVENTF_LEFTDOWN), LeftButton(point, MOUSEEVENTF_LEFTUP),
        LeftButton(point, MOUSEEVENTF_LEFTDOWN), LeftButton(point, MOUSEEVENTF_LEFTUP)};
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

// On the display of tests/win32/with_work_area (800 x 600), at 96 dpi, whose work area leaves
// no room right of the first window at the form's place: the second right below it, a title
// bar's height with the frame above it to the right. The frame as wine draws it: wine 8's
// 216 x 185 (the client area's 210 x 160, a title bar of 19 and the frame's 3 a side), 22 px
// to the client area; wine 10's title bar 7 px taller.
struct SecondPlace {
    SIZE frame;
    POINT second;
};
constexpr RECT kWorkArea{60, 40, 500, 600};
constexpr POINT kFirstFrame{129, 110};
constexpr SecondPlace kSecondPlaces[] = {
    {{216, 185}, {129 + 22, 110 + 185}},
    {{216, 192}, {129 + 29, 110 + 192}},
};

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
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(second.window, MONITOR_DEFAULTTONEAREST), &monitor);
    if (!Check(Same(monitor.rcWork, kWorkArea),
               "the work area is " + Shown(monitor.rcWork) + ", not " + Shown(kWorkArea) +
                   " (did tests/win32/with_work_area set it?)")) {
        return;
    }
    const auto beside = [&](const SecondPlace& row) {
        return row.frame.cx == a.right - a.left && row.frame.cy == a.bottom - a.top;
    };
    const auto place = std::find_if(std::begin(kSecondPlaces), std::end(kSecondPlaces), beside);
    if (!Check(place != std::end(kSecondPlaces),
               "no place to check beside a first window of " + Shown(a))) {
        return;
    }
    Check(a.left == kFirstFrame.x && a.top == kFirstFrame.y,
          "the first window lies at " + Shown(a) + ", not at " + std::to_string(kFirstFrame.x) +
              "," + std::to_string(kFirstFrame.y));
    Check(b.left == place->second.x && b.top == place->second.y,
          "the second window lies at " + Shown(b) + ", not at " +
              std::to_string(place->second.x) + "," + std::to_string(place->second.y) +
              " (the first at " + Shown(a) + ")");
    Check(!Overlap(a, b), "the second window " + Shown(b) + " overlaps the first " + Shown(a));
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
        for (const FontCase& font : kFontCases) {
            if (font.dpi == dpi) {
                CheckFont(path, font);
            }
        }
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
