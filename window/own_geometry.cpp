#include "own_geometry.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

template <typename Reply>
using Owned = std::unique_ptr<Reply, decltype(&std::free)>;

xcb_connection_t* Connection() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 == nullptr ? nullptr : x11->connection();
}

}  // namespace

std::optional<QPoint> ScreenPlace(const QWidget* window) {
    xcb_connection_t* connection = Connection();
    if (connection == nullptr || !window->testAttribute(Qt::WA_WState_Created)) {
        return std::nullopt;
    }
    const xcb_window_t id = window->winId();
    const Owned<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(connection, xcb_query_tree(connection, id), nullptr), &std::free);
    const Owned<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr), &std::free);
    if (!tree || !geometry) {
        return std::nullopt;
    }
    // A window manager that frames the window in a window of its own reads the client area's
    // place from a request, as Qt asks for it. One that leaves the window on the root (bspwm,
    // dwm) takes it the way the X server does, as the place of the border's outer corner: asked
    // for the client area's place, it would leave the window a border width off, further with
    // every forced change. The border's width is the one the window has now: some take it away
    // while the window is full screen.
    if (tree->parent == tree->root) {
        return QPoint(geometry->x, geometry->y);
    }
    const Owned<xcb_translate_coordinates_reply_t> place(
        xcb_translate_coordinates_reply(
            connection, xcb_translate_coordinates(connection, id, geometry->root, 0, 0), nullptr),
        &std::free);
    if (!place) {
        return std::nullopt;
    }
    return QPoint(place->dst_x, place->dst_y);
}

bool AskForOwnGeometry(QWidget* window, std::optional<QPoint> place) {
    xcb_connection_t* connection = Connection();
    if (connection == nullptr) {
        return false;
    }
    const QSize size = window->minimumSize() * window->windowHandle()->devicePixelRatio();
    std::uint16_t mask = XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT;
    std::array<std::uint32_t, 4> values{};
    std::size_t count = 0;
    if (place && place != ScreenPlace(window)) {
        mask |= XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y;
        values[count++] = std::uint32_t(place->x());
        values[count++] = std::uint32_t(place->y());
    }
    values[count++] = std::uint32_t(size.width());
    values[count++] = std::uint32_t(size.height());
    xcb_configure_window(connection, window->winId(), mask, values.data());
    xcb_flush(connection);
    return true;
}
