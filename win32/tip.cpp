#include "tip.h"

#include <commctrl.h>

#include "rules.h"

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

namespace {

namespace form = korvella::form;

form::Rect Of(const RECT& rect) {
    return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

}  // namespace

void Tip::ShowBetween(const std::wstring& text, HWND upper, HWND lower) {
    Hide();
    Make();
    text_ = text;
    TTTOOLINFOW tool = Tool();
    SendMessageW(tip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    // The tip's size from its text's in its font, grown as the last tip shown was beyond that:
    // the system lays the window out its own way (wine's is 19 px tall at 96 dpi where this
    // reckons about 14, and TTM_GETBUBBLESIZE answers a height of its own there).
    RECT bubble{};
    if (const HDC dc = GetDC(tip_)) {
        const HGDIOBJ old =
            SelectObject(dc, font_ != nullptr ? font_ : GetStockObject(DEFAULT_GUI_FONT));
        DrawTextW(dc, text_.c_str(), static_cast<int>(text_.size()), &bubble,
                  DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
        SelectObject(dc, old);
        ReleaseDC(tip_, dc);
    }
    SendMessageW(tip_, TTM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&bubble));
    const form::Size reckoned{bubble.right - bubble.left, bubble.bottom - bubble.top};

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
    const auto place = [&](form::Size size) {
        return form::TipPlace(size, Of(above), Of(below), {pointer.x, pointer.y}, work);
    };
    // The system may put the window off the place asked for (wine one pixel up and left, for
    // its border): asked where it lies as the last tip did.
    form::Point asked{};
    const auto track = [this, &asked](form::Point at) {
        asked = {at.x - shift_.x, at.y - shift_.y};
        SendMessageW(tip_, TTM_TRACKPOSITION, 0, MAKELPARAM(asked.x, asked.y));
    };
    track(place({reckoned.width + grown_.width, reckoned.height + grown_.height}));
    SendMessageW(tip_, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));

    // The window as the system laid it out, placed again by its real size and place where they
    // differ from the reckoning: clear of the pointer and the boxes.
    RECT shown;
    if (!GetWindowRect(tip_, &shown)) {
        return;
    }
    const form::Size real{shown.right - shown.left, shown.bottom - shown.top};
    grown_ = {real.width - reckoned.width, real.height - reckoned.height};
    shift_ = {shown.left - asked.x, shown.top - asked.y};
    if (const form::Point wanted = place(real); wanted != form::Point{shown.left, shown.top}) {
        track(wanted);
    }
}

void Tip::Hide() {
    if (Shown()) {
        TTTOOLINFOW tool = Tool();
        SendMessageW(tip_, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
    }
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
