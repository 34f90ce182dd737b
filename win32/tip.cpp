#include "tip.h"

#include <commctrl.h>

#include "rules.h"

namespace {

namespace form = korvella::form;

constexpr UINT_PTR kPlacedSubclass = 4;

form::Rect Of(const RECT& rect) {
    return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

}  // namespace

Tip::Tip(HWND owner, HINSTANCE instance) : owner_(owner), instance_(instance) {}

Tip::~Tip() {
    if (tip_ != nullptr) {
        DestroyWindow(tip_);
    }
}

void Tip::Make() {
    if (tip_ != nullptr) {
        return;
    }
    tip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                           WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                           CW_USEDEFAULT, CW_USEDEFAULT, owner_, nullptr, instance_, nullptr);
    SetWindowSubclass(tip_, Placed, kPlacedSubclass, reinterpret_cast<DWORD_PTR>(this));
    TTTOOLINFOW tool = Tool();
    SendMessageW(tip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    if (font_ != nullptr) {
        SendMessageW(tip_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    }
}

// One tool for the whole window, shown and placed by the program (tracking, absolute).
TTTOOLINFOW Tip::Tool() {
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.uFlags = TTF_TRACK | TTF_ABSOLUTE;
    tool.hwnd = owner_;
    tool.uId = 0;
    tool.lpszText = text_.data();
    return tool;
}


void Tip::ShowBetween(const std::wstring& text, HWND upper, HWND lower) {
    Hide();
    Make();
    text_ = text;
    TTTOOLINFOW tool = Tool();
    SendMessageW(tip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));

    RECT above;
    RECT below;
    GetWindowRect(upper, &above);
    GetWindowRect(lower, &below);
    POINT pointer{};
    GetCursorPos(&pointer);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    const form::Rect work =
        GetMonitorInfoW(MonitorFromWindow(owner_, MONITOR_DEFAULTTONEAREST), &monitor)
            ? Of(monitor.rcWork)
            : form::Rect{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                         GetSystemMetrics(SM_CXVIRTUALSCREEN),
                         GetSystemMetrics(SM_CYVIRTUALSCREEN)};
    between_ = Between{Of(above), Of(below), {pointer.x, pointer.y}, work};
    // The control lays its window out its own way when it shows it (wine's is 19 px tall at
    // 96 dpi where the text's extent and TTM_ADJUSTRECT give about 14); the place asked for
    // here is only where the tracking starts. The window is put in its place by its real size
    // in the same move that shows it (Placed), so it never shows anywhere else, under the
    // pointer least of all.
    SendMessageW(tip_, TTM_TRACKPOSITION, 0, MAKELPARAM(below.left, below.top));
    SendMessageW(tip_, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
}

// Every move of the tip's window, the one that shows it first of all, goes to the form's place
// for the window's size in that move.
LRESULT CALLBACK Tip::Placed(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                             DWORD_PTR data) {
    auto& tip = *reinterpret_cast<Tip*>(data);
    if (message == WM_WINDOWPOSCHANGING && tip.between_) {
        auto& position = *reinterpret_cast<WINDOWPOS*>(lparam);
        form::Size size{position.cx, position.cy};
        if (position.flags & SWP_NOSIZE) {
            RECT now{};
            GetWindowRect(window, &now);
            size = {now.right - now.left, now.bottom - now.top};
        }
        const Between& at = *tip.between_;
        const form::Point place = form::TipPlace(size, at.upper, at.lower, at.pointer, at.work);
        position.x = place.x;
        position.y = place.y;
        position.flags &= ~static_cast<UINT>(SWP_NOMOVE);
    } else if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(window, Placed, kPlacedSubclass);
    }
    return DefSubclassProc(window, message, wparam, lparam);
}

void Tip::Hide() {
    if (Shown()) {
        TTTOOLINFOW tool = Tool();
        SendMessageW(tip_, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
    }
    between_.reset();
}

bool Tip::Shown() const {
    return tip_ != nullptr && IsWindowVisible(tip_) != FALSE;
}

void Tip::SetFont(HFONT font) {
    font_ = font;
    if (tip_ != nullptr) {
        SendMessageW(tip_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
}
