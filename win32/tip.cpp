#include "tip.h"

#include <commctrl.h>

#include <algorithm>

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

void Tip::ShowBetween(const std::wstring& text, HWND upper, HWND lower) {
    Hide();
    Make();
    text_ = text;
    TTTOOLINFOW tool = Tool();
    SendMessageW(tip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    // The tip's size from its text's in its font: TTM_GETBUBBLESIZE answers a height of its own
    // under wine.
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
    const int width = bubble.right - bubble.left;
    const int height = bubble.bottom - bubble.top;

    RECT above;
    RECT below;
    GetWindowRect(upper, &above);
    GetWindowRect(lower, &below);
    // Over a box it would hide what it is about; over "Roll It", it would lie under the pointer
    // that has just pressed it.
    RECT placed{below.left, (above.bottom + below.top - height) / 2, 0, 0};
    placed.right = placed.left + width;
    placed.bottom = placed.top + height;
    POINT pointer{};
    if (GetCursorPos(&pointer) && PtInRect(&placed, pointer)) {
        // To the side of the pointer with more room.
        if (pointer.y - above.bottom > below.top - pointer.y) {
            OffsetRect(&placed, 0, pointer.y - 1 - (placed.bottom - 1));
        } else {
            OffsetRect(&placed, 0, pointer.y + 1 - placed.top);
        }
    }
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    if (GetMonitorInfoW(MonitorFromWindow(owner_, MONITOR_DEFAULTTONEAREST), &monitor)) {
        const RECT& work = monitor.rcWork;
        OffsetRect(&placed, std::min(0L, work.right - placed.right), 0);
        OffsetRect(&placed, std::max(0L, work.left - placed.left), 0);
        OffsetRect(&placed, 0, std::min(0L, work.bottom - placed.bottom));
        OffsetRect(&placed, 0, std::max(0L, work.top - placed.top));
    }
    SendMessageW(tip_, TTM_TRACKPOSITION, 0, MAKELPARAM(placed.left, placed.top));
    SendMessageW(tip_, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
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
