#include "own_geometry.h"

#include <QByteArray>
#include <QWidget>
#include <QWindow>

#include <array>
#include <cstdint>

#include "rules.h"
#include "x11.h"

std::optional<QPoint> ScreenPlace(const QWidget* window) {
    xcb_connection_t* const connection = X11Connection();
    if (connection == nullptr || !window->testAttribute(Qt::WA_WState_Created)) {
        return std::nullopt;
    }
    const std::optional<X11Frame> frame = FrameOf(connection, window->winId());
    if (!frame) {
        return std::nullopt;
    }
    // The border's width is the one the window has now: some take it away while the window is
    // full screen.
    return frame->onRoot ? frame->outer.topLeft() : frame->client.topLeft();
}

std::optional<int> RootBorder(const QWidget* window) {
    xcb_connection_t* const connection = X11Connection();
    if (connection == nullptr || !window->testAttribute(Qt::WA_WState_Created)) {
        return std::nullopt;
    }
    const std::optional<X11Frame> frame = FrameOf(connection, window->winId());
    if (!frame || !frame->onRoot) {
        return std::nullopt;
    }
    return frame->client.left() - frame->outer.left();
}

bool SizedByState(const QWidget* window) {
    xcb_connection_t* const connection = X11Connection();
    if (connection == nullptr || !window->testAttribute(Qt::WA_WState_Created)) {
        return false;
    }
    X11Atom state("_NET_WM_STATE");
    X11Atom fullScreen("_NET_WM_STATE_FULLSCREEN");
    X11Atom maximizedAcross("_NET_WM_STATE_MAXIMIZED_HORZ");
    X11Atom maximizedDown("_NET_WM_STATE_MAXIMIZED_VERT");
    const auto reply = Own(xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, window->winId(), state.Get(), XCB_ATOM_ATOM, 0, 64),
        nullptr));
    if (!reply || reply->format != 32) {
        return false;
    }
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / int(sizeof(xcb_atom_t));
    for (int i = 0; i < count; ++i) {
        if (atoms[i] == fullScreen.Get() || atoms[i] == maximizedAcross.Get() ||
            atoms[i] == maximizedDown.Get()) {
            return true;
        }
    }
    return false;
}

bool AskForOwnGeometry(QWidget* window, std::optional<QPoint> request) {
    xcb_connection_t* const connection = X11Connection();
    if (connection == nullptr) {
        return false;
    }
    const QSize scaled = window->minimumSize();
    const korvella::form::Size size = korvella::form::ToDevicePixels(
        {scaled.width(), scaled.height()}, window->windowHandle()->devicePixelRatio());
    std::uint16_t mask = XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT;
    std::array<std::uint32_t, 4> values{};
    std::size_t count = 0;
    if (request) {
        mask |= XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y;
        values[count++] = std::uint32_t(request->x());
        values[count++] = std::uint32_t(request->y());
    }
    values[count++] = std::uint32_t(size.width);
    values[count++] = std::uint32_t(size.height);
    xcb_configure_window(connection, window->winId(), mask, values.data());
    xcb_flush(connection);
    return true;
}

// ICCCM has a window manager answer a configure request that it grants without any change with
// a synthetic ConfigureNotify. A managed window's border width is the window manager's to set,
// so asking for none changes nothing.
void AskWhereTheFrameIs(QWidget* window) {
    xcb_connection_t* const connection = X11Connection();
    if (connection == nullptr) {
        return;
    }
    const std::uint32_t border = 0;
    xcb_configure_window(connection, window->winId(), XCB_CONFIG_WINDOW_BORDER_WIDTH, &border);
    xcb_flush(connection);
}

bool IsWindowManagerConfigure(const QWidget* window, const QByteArray& eventType,
                              const void* message) {
    if (eventType != "xcb_generic_event_t" || !window->testAttribute(Qt::WA_WState_Created)) {
        return false;
    }
    // The top bit of the response type marks an event that a client sent, here the window
    // manager, rather than the X server.
    constexpr std::uint8_t kSent = 0x80;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    return event->response_type == (XCB_CONFIGURE_NOTIFY | kSent) &&
           reinterpret_cast<const xcb_configure_notify_event_t*>(event)->window == window->winId();
}
