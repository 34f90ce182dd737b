#include "own_geometry.h"

#include <QWidget>
#include <QWindow>

#include <array>
#include <cstdint>

#include "x11.h"

std::optional<QPoint> ScreenPlace(const QWidget* window) {
    const X11* x11 = OnX11();
    if (x11 == nullptr || !window->testAttribute(Qt::WA_WState_Created)) {
        return std::nullopt;
    }
    xcb_connection_t* const connection = x11->connection;
    const xcb_window_t id = window->winId();
    const auto tree =
        Own(x11->query_tree_reply(connection, x11->query_tree(connection, id), nullptr));
    const auto geometry =
        Own(x11->get_geometry_reply(connection, x11->get_geometry(connection, id), nullptr));
    if (!tree || !geometry) {
        return std::nullopt;
    }
    // A window manager that frames the window in a window of its own reads the client area's
    // place from a request, as Qt asks for it. Where one leaves the window on the root (bspwm,
    // dwm), the X server places it by its border's outer corner, and that is its place here.
    // The border's width is the one the window has now: some take it away while the window is
    // full screen.
    if (tree->parent == tree->root) {
        return QPoint(geometry->x, geometry->y);
    }
    const auto place = Own(x11->translate_coordinates_reply(
        connection, x11->translate_coordinates(connection, id, geometry->root, 0, 0), nullptr));
    if (!place) {
        return std::nullopt;
    }
    return QPoint(place->dst_x, place->dst_y);
}

std::optional<int> RootBorder(const QWidget* window) {
    const X11* x11 = OnX11();
    if (x11 == nullptr || !window->testAttribute(Qt::WA_WState_Created)) {
        return std::nullopt;
    }
    xcb_connection_t* const connection = x11->connection;
    const xcb_window_t id = window->winId();
    const auto tree =
        Own(x11->query_tree_reply(connection, x11->query_tree(connection, id), nullptr));
    const auto geometry =
        Own(x11->get_geometry_reply(connection, x11->get_geometry(connection, id), nullptr));
    if (!tree || !geometry || tree->parent != tree->root) {
        return std::nullopt;
    }
    return int(geometry->border_width);
}

bool AskForOwnGeometry(QWidget* window, std::optional<QPoint> request) {
    const X11* x11 = OnX11();
    if (x11 == nullptr) {
        return false;
    }
    const QSize size = window->minimumSize() * window->windowHandle()->devicePixelRatio();
    std::uint16_t mask = XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT;
    std::array<std::uint32_t, 4> values{};
    std::size_t count = 0;
    if (request) {
        mask |= XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y;
        values[count++] = std::uint32_t(request->x());
        values[count++] = std::uint32_t(request->y());
    }
    values[count++] = std::uint32_t(size.width());
    values[count++] = std::uint32_t(size.height());
    x11->configure_window(x11->connection, window->winId(), mask, values.data());
    x11->flush(x11->connection);
    return true;
}
