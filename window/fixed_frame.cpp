#include "fixed_frame.h"

#include <QWidget>

#include <array>
#include <string_view>

#include "x11.h"

FixedFrame::FixedFrame() {
    const X11* x11 = OnX11();
    if (x11 == nullptr) {
        return;
    }
    constexpr std::string_view kName = "_MOTIF_WM_HINTS";
    atomCookie_ = x11->intern_atom(x11->connection, 0, kName.size(), kName.data()).sequence;
    x11->flush(x11->connection);
    onX11_ = true;
}

// A window never shown leaves no answer waiting.
FixedFrame::~FixedFrame() {
    if (onX11_ && atom_ == 0) {
        const X11* x11 = OnX11();
        x11->discard_reply(x11->connection, atomCookie_);
    }
}

// Qt's X11 plugin offers the resize function and resize handles in the Motif hints even for a
// window whose least and largest sizes are one, and IceWM then offers an enabled "Size". Ask
// for a border, a title and a window menu, and for moving and closing only.
void FixedFrame::AskFor(QWidget* window) {
    if (!onX11_) {
        return;
    }
    const X11* x11 = OnX11();
    if (atom_ == 0) {
        const auto reply = Own(x11->intern_atom_reply(
            x11->connection, xcb_intern_atom_cookie_t{atomCookie_}, nullptr));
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
    x11->change_property(x11->connection, XCB_PROP_MODE_REPLACE, window->winId(), atom_, atom_, 32,
                         hints.size(), hints.data());
}

// ICCCM has a window manager answer a configure request that it grants without any change with
// a synthetic ConfigureNotify. A managed window's border width is the window manager's to set,
// so asking for none changes nothing.
void AskWhereTheFrameIs(QWidget* window) {
    const X11* x11 = OnX11();
    if (x11 == nullptr) {
        return;
    }
    const std::uint32_t border = 0;
    x11->configure_window(x11->connection, window->winId(), XCB_CONFIG_WINDOW_BORDER_WIDTH,
                          &border);
    x11->flush(x11->connection);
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
