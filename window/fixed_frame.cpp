#include "fixed_frame.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace {

xcb_connection_t* X11Connection() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

}  // namespace

FixedFrame::FixedFrame() {
    xcb_connection_t* connection = X11Connection();
    if (connection == nullptr) {
        return;
    }
    constexpr std::string_view kName = "_MOTIF_WM_HINTS";
    atomCookie_ = xcb_intern_atom(connection, 0, kName.size(), kName.data()).sequence;
    xcb_flush(connection);
    onX11_ = true;
}

// A window never shown leaves no answer waiting.
FixedFrame::~FixedFrame() {
    if (onX11_ && atom_ == 0) {
        xcb_discard_reply(X11Connection(), atomCookie_);
    }
}

// Qt's X11 plugin offers the resize function and resize handles in the Motif hints even for a
// window whose least and largest sizes are one, and IceWM then offers an enabled "Size". Ask
// for a border, a title and a window menu, and for moving and closing only.
void FixedFrame::AskFor(QWidget* window) {
    if (!onX11_) {
        return;
    }
    xcb_connection_t* connection = X11Connection();
    if (atom_ == 0) {
        const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(connection, xcb_intern_atom_cookie_t{atomCookie_}, nullptr),
            &std::free);
        if (!reply) {
            onX11_ = false;
            return;
        }
        atom_ = reply->atom;
    }
    enum : std::uint32_t { kFunctions = 1, kDecorations = 2 };
    enum : std::uint32_t { kMove = 4, kClose = 32 };
    enum : std::uint32_t { kBorder = 2, kTitle = 8, kMenu = 16 };
    const std::array<std::uint32_t, 5> hints{kFunctions | kDecorations, kMove | kClose,
                                             kBorder | kTitle | kMenu, 0, 0};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window->winId(), atom_, atom_, 32,
                        hints.size(), hints.data());
}
