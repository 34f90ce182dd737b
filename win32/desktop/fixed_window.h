#pragma once

#include <windows.h>

#include <functional>
#include <optional>

// Keeps the program's window fixed, whole and in its place, as the Qt window's part of the same
// name does on the desktops it runs on: a frame with a title bar, window menu and close box and
// nothing that sizes it; maximizing and sizing refused, from the window menu or from another
// program (SC_MAXIMIZE, SC_SIZE, SetWindowPos or ShowWindow to another size); the client area at
// the form's size at the window's DPI, whatever frame the system draws around it, and again
// when the DPI changes; the frame's icons at that DPI's sizes; and the window at the form's
// place, or beside another instance.
//
// Made before the window, and handed each of the window's messages before the window handles
// them (Handle), from WM_NCCREATE on.
class FixedWindow {
public:
    // A fixed frame: title bar, window menu and close box; no minimize or maximize box, no
    // resizing border.
    static constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    static constexpr DWORD kExStyle = 0;

    // `lay_out` lays the window's contents out at the DPI it is given, once the frame has its
    // size at that DPI.
    FixedWindow(HINSTANCE instance, std::function<void(int dpi)> lay_out);
    ~FixedWindow();
    FixedWindow(const FixedWindow&) = delete;
    FixedWindow& operator=(const FixedWindow&) = delete;

    // Where the window is made, and how large: its frame at the form's place and at its size
    // for the system's DPI, most often its monitor's too, so that Place has nothing to move.
    RECT MadeAt() const;

    // Once the window is made: it now knows its DPI.
    void Made(HWND window);
    int Dpi() const { return dpi_; }

    // Sizes the frame and lays the window out at its DPI, and puts it at the form's place:
    // the visible frame's top-left corner there; or beside another window of `class_name` and
    // `caption` if one shows.
    void Place(const wchar_t* class_name, const wchar_t* caption);

    // A result for a message the window is to handle no further; nullopt for one it handles as
    // usual, after this.
    std::optional<LRESULT> Handle(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

private:
    // Sizes the window at dpi_ and lays it out; `left`, `top`: where the outer frame goes.
    void LayOut(int left, int top);
    // The outer size whose client area is width x height at dpi_, as the system names it.
    SIZE FrameAround(int width, int height) const;
    void SetIcons();

    HINSTANCE instance_;
    std::function<void(int dpi)> lay_out_;
    HWND window_ = nullptr;
    int dpi_ = 96;
    SIZE outer_{};           // the outer size that gives the client area its size, as measured
    bool sizing_ = false;    // the window's own changes of size, at a new DPI
    bool laid_out_ = false;  // once laid out at its place
    HICON icons_[2] = {};
};
