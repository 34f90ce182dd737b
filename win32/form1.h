#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "desktop/fixed_window.h"
#include "random_source.h"
#include "tip.h"

// The program's one window on plain Win32, built from the window's description (form.h): the
// five controls in twips turned into pixels at the window's DPI; the system's message font
// fitted to every text; "Roll It" running the roll command. Each control's id is its place in
// the description plus one. What keeps the frame fixed and in its place at every DPI is a part
// of its own (FixedWindow), as are the labels' painting under their boxes and the keys
// (RunMessageLoop).
class Form1 {
public:
    // Creates the window with its controls, places it (beside another KORVELLA if one shows)
    // and shows it with the focus in the result box.
    Form1(HINSTANCE instance, int show);
    ~Form1();
    Form1(const Form1&) = delete;
    Form1& operator=(const Form1&) = delete;

    // Handles the thread's messages until the window closes; returns the exit code.
    int Run();

    // Reseeds from the clock, rolls X dice and shows the count in the result box.
    void DRoll(const std::int16_t& X);

    static constexpr const wchar_t* kClassName = L"KORVELLA";

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    LRESULT Handle(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

    void CreateControls();
    // Places the controls at the window's DPI and fits the font.
    void LayOutControls();
    bool Fits(HFONT font) const;
    void Command1_Click();
    void ShowFailure(std::string_view hint);

    HINSTANCE instance_;
    // First, so that it handles the window's messages from the window's first.
    FixedWindow fixedWindow_;
    HWND window_ = nullptr;
    std::array<HWND, 5> controls_{};
    HWND& Label1 = controls_[0];
    HWND& Text1 = controls_[1];
    HWND& Text2 = controls_[2];
    HWND& Label2 = controls_[3];
    HWND& Command1 = controls_[4];
    std::unique_ptr<Tip> tip_;
    HFONT font_ = nullptr;
    int dpi_ = 96;          // the controls' and the font's, the window's
    HWND focus_ = nullptr;  // where the focus returns when the window is active again
    korvella::RandomSource source_;
};
