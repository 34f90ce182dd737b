#include "fixed_frame.h"

#include <QWidget>

#include <array>

#include "x11.h"

// Qt's X11 plugin offers the resize function and resize handles in the Motif hints even for a
// window whose least and largest sizes are one, and IceWM then offers an enabled "Size". Ask
// for a border, a title and a window menu, and for moving and closing only.
void FixedFrame::AskFor(QWidget* window) {
    const X11* x11 = OnX11();
    const xcb_atom_t atom = hints_.Get();
    if (x11 == nullptr || atom == XCB_ATOM_NONE) {
        return;
    }
    enum : std::uint32_t { kFunctions = 1, kDecorations = 2 };
    enum : std::uint32_t { kMove = 4, kClose = 32 };
    enum : std::uint32_t { kBorder = 2, kTitle = 8, kMenu = 16 };
    const std::array<std::uint32_t, 5> hints{kFunctions | kDecorations, kMove | kClose,
                                             kBorder | kTitle | kMenu, 0, 0};
    x11->change_property(x11->connection, XCB_PROP_MODE_REPLACE, window->winId(), atom, atom, 32,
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
