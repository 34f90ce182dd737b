#pragma once

#include <QPoint>
#include <QRect>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>

// The X server's connection where the program's windows are X11 windows (CurrentPlatform()),
// as Qt's X11 plugin opened it; null on every other platform. Qt keeps one connection for as
// long as the application lives; a test may make another application, and with it another.
xcb_connection_t* X11Connection();

// A reply libxcb has allocated, freed with it.
template <typename Reply>
using Owned = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply>
Owned<Reply> Own(Reply* reply) {
    return {reply, &std::free};
}

// An X11 atom, asked of the X server when this is made and taken when needed, so that an atom
// asked for early is answered while the program does other work instead of being waited for.
// Asks nothing on other platforms.
class X11Atom {
public:
    explicit X11Atom(std::string_view name);
    // An atom never taken leaves no answer waiting.
    ~X11Atom();
    X11Atom(const X11Atom&) = delete;
    X11Atom& operator=(const X11Atom&) = delete;

    // The atom; XCB_ATOM_NONE on other platforms and where the X server gave no answer.
    xcb_atom_t Get();

private:
    xcb_connection_t* connection_ = nullptr;  // while the answer waits
    xcb_intern_atom_cookie_t cookie_{};
    xcb_atom_t atom_ = XCB_ATOM_NONE;
};

// Where a window and what its window manager put around it are on the screen, in the X server's
// pixels.
struct X11Frame {
    // The whole frame: the window the window manager framed it in, or the window itself with
    // its border where the window manager left it on the root.
    QRect outer;
    // The client area.
    QRect client;
    // Whether the window manager left the window on the root (bspwm, dwm) rather than framing
    // it in a window of its own.
    bool onRoot = false;
};

// The window's frame, found by walking up the window tree to the root's child. Nothing where
// the X server knows no such window.
std::optional<X11Frame> FrameOf(xcb_connection_t* connection, xcb_window_t window);
