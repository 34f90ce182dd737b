#pragma once

#include <windows.h>

#include <commctrl.h>

#include <string>

#include "rules.h"

// The failure tip: a tooltip control owned by the window, shown where the program puts it and
// until the window takes it down (the next key, click or change of focus). A tooltip control
// rather than the edit's own balloon: it is placed exactly, and it shows on every Windows and
// under wine, where Edit_ShowBalloonTip fails. The control is made when the tip first shows:
// most runs never fail, and the window opens sooner without it.
class Tip {
public:
    Tip(HWND owner, HINSTANCE instance);
    ~Tip();
    Tip(const Tip&) = delete;
    Tip& operator=(const Tip&) = delete;

    // Shows `text` in the gap between two controls one above the other, where the form puts
    // the tip (form::TipPlace) by the tip's window as the system lays it out: from the lower
    // one's left edge, clear of the pointer and on the work area.
    void ShowBetween(const std::wstring& text, HWND upper, HWND lower);
    void Hide();
    bool Shown() const;
    void SetFont(HFONT font);
    // The tooltip control; nullptr until the tip has first shown.
    HWND Handle() const { return tip_; }

private:
    TTTOOLINFOW Tool();
    // Makes the tooltip control with its one tool, in the window's font, if not yet made.
    void Make();

    HWND owner_;
    HINSTANCE instance_;
    HWND tip_ = nullptr;
    std::wstring text_;
    HFONT font_ = nullptr;  // the window's
    // How the last tip's window came out against the reckoning of its size from its text, and
    // against the place asked for: the next tip is reckoned so, and is then placed once only.
    korvella::form::Size grown_{0, 0};
    korvella::form::Point shift_{0, 0};
};
