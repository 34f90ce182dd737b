#pragma once

#include <windows.h>

#include <commctrl.h>

#include <optional>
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
    // What the tip shown is placed between, by the window's size as the control lays it out.
    struct Between {
        korvella::form::Rect upper;
        korvella::form::Rect lower;
        korvella::form::Point pointer;
        korvella::form::Rect work;
    };
    std::optional<Between> between_;
    static LRESULT CALLBACK Placed(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                   UINT_PTR, DWORD_PTR data);
};
