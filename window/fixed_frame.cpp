#include "fixed_frame.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace {

// The X server's connection where the window is an X11 window. Qt's offscreen platform offers
// the X11 interface too, with no connection or one that holds none of its windows.
xcb_connection_t* XcbConnection() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || QGuiApplication::platformName() != QLatin1StringView("xcb")) {
        return nullptr;
    }
    return x11->connection();
}

}  // namespace

FixedFrame::FixedFrame() {
    xcb_connection_t* connection = XcbConnection();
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
        xcb_discard_reply(XcbConnection(), atomCookie_);
    }
}

// Qt's X11 plugin offers the resize function and resize handles in the Motif hints even for a
// window whose least and largest sizes are one, and IceWM then offers an enabled "Size". Ask
// for a border, a title and a window menu, and for moving and closing only.
void FixedFrame::AskFor(QWidget* window) {
    if (!onX11_) {
        return;
    }
    xcb_connection_t* connection = XcbConnection();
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

// ICCCM has a window manager answer a configure request that it grants without any change with
// a synthetic ConfigureNotify. A managed window's border width is the window manager's to set,
// so asking for none changes nothing.
void AskWhereTheFrameIs(QWidget* window) {
    xcb_connection_t* connection = XcbConnection();
    if (connection == nullptr) {
        return;
    }
    const std::uint32_t border = 0;
    xcb_configure_window(connection, window->winId(), XCB_CONFIG_WINDOW_BORDER_WIDTH, &border);
    xcb_flush(connection);
}

bool IsWindowManagerConfigure(const QByteArray& eventType, const void* message) {
    if (eventType != "xcb_generic_event_t") {
        return false;
    }
    // The top bit of the response type marks an event that a client sent, here the window
    // manager, rather than the X server.
    constexpr std::uint8_t kSent = 0x80;
    const auto type = static_cast<const xcb_generic_event_t*>(message)->response_type;
    return type == (XCB_CONFIGURE_NOTIFY | kSent);
}
