#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "random_source.h"
#include "tip.h"

// The program's one window on plain Win32, built from the window's description (form.h): a
// fixed frame with a title bar, window menu and close box; the five controls in twips turned
// into pixels at the window's DPI; the system's message font fitted to every text; "Roll It"
// running the roll command. Each control's id is its place in the description plus one.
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
    // Sizes the window and its controls at dpi_ and fits the font; `left`, `top`: where the
    // outer frame goes.
    void LayOut(int left, int top);
    void LayOutControls();
    bool Fits(HFONT font) const;
    // The outer size whose client area is width x height at dpi_, as the system names it.
    SIZE FrameAround(int width, int height) const;
    void Command1_Click();
    void ShowFailure(std::string_view hint);
    // Whether `message` takes the tip down: a key, a click, a wheel.
    bool EndsTip(const MSG& message) const;

    HINSTANCE instance_;
    HWND window_ = nullptr;
    std::array<HWND, 5> controls_{};
    HWND& Label1 = controls_[0];
    HWND& Text1 = controls_[1];
    HWND& Text2 = controls_[2];
    HWND& Label2 = controls_[3];
    HWND& Command1 = controls_[4];
    std::unique_ptr<Tip> tip_;
    HFONT font_ = nullptr;
    HICON icons_[2] = {};
    int dpi_ = 96;
    SIZE outer_{};          // the outer size that gives the client area its size, as measured
    bool sizing_ = false;   // the window's own changes of size, at a new DPI
    HWND focus_ = nullptr;  // where the focus returns when the window is active again
    korvella::RandomSource source_;
};
