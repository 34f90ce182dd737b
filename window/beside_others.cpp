#include "beside_others.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

namespace {

template <typename Reply>
using Owned = std::unique_ptr<Reply, decltype(&std::free)>;

xcb_atom_t Atom(xcb_connection_t* connection, std::string_view name) {
    const Owned<xcb_intern_atom_reply_t> atom(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, name.size(), name.data()),
                              nullptr),
        &std::free);
    return atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
}

Owned<xcb_get_property_reply_t> Property(xcb_connection_t* connection, xcb_window_t window,
                                         xcb_atom_t property, xcb_atom_t type) {
    return {
        xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, window, property, type, 0, 1024), nullptr),
        &std::free};
}

template <typename T>
std::vector<T> Values(const Owned<xcb_get_property_reply_t>& reply) {
    if (!reply) {
        return {};
    }
    const auto* data = static_cast<const T*>(xcb_get_property_value(reply.get()));
    return {data, data + xcb_get_property_value_length(reply.get()) / sizeof(T)};
}

// What a window manager puts around a window: its frame's left, right, top and bottom widths.
struct Extents {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

Owned<xcb_get_geometry_reply_t> Geometry(xcb_connection_t* connection, xcb_window_t window) {
    return {xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr),
            &std::free};
}

// The whole frame of a showing window on the screen, in the X server's pixels: the window the
// window manager framed it in, or the window itself with its border where it left it on the
// root. `extents` says how far the frame reaches beyond the client area on each side.
std::optional<QRect> Frame(xcb_connection_t* connection, xcb_window_t window, Extents& extents) {
    const Owned<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window),
                                        nullptr),
        &std::free);
    const Owned<xcb_get_geometry_reply_t> client = Geometry(connection, window);
    if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE || !client) {
        return std::nullopt;
    }
    const Owned<xcb_translate_coordinates_reply_t> place(
        xcb_translate_coordinates_reply(
            connection, xcb_translate_coordinates(connection, window, client->root, 0, 0), nullptr),
        &std::free);
    xcb_window_t outer = window;
    for (;;) {
        const Owned<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(connection, xcb_query_tree(connection, outer), nullptr),
            &std::free);
        if (!tree) {
            return std::nullopt;
        }
        if (tree->parent == tree->root) {
            break;
        }
        outer = tree->parent;
    }
    const Owned<xcb_get_geometry_reply_t> frame = Geometry(connection, outer);
    if (!place || !frame) {
        return std::nullopt;
    }
    const QRect shown(frame->x, frame->y, frame->width + 2 * frame->border_width,
                      frame->height + 2 * frame->border_width);
    extents = {place->dst_x - shown.left(), shown.right() + 1 - place->dst_x - client->width,
               place->dst_y - shown.top(), shown.bottom() + 1 - place->dst_y - client->height};
    return shown;
}

}  // namespace

std::optional<QPoint> PlaceBesideOthers(const QWidget* window) {
    // Qt's offscreen platform offers the X11 interface too, without a connection where there is
    // no X server.
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
    if (connection == nullptr) {
        return std::nullopt;
    }
    const xcb_window_t own = window->winId();
    const Owned<xcb_get_geometry_reply_t> geometry = Geometry(connection, own);
    if (!geometry) {
        return std::nullopt;
    }
    const std::vector<char> program =
        Values<char>(Property(connection, own, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING));
    std::vector<QRect> others;
    Extents extents;  // the same window manager frames this window as it framed the others
    for (const xcb_window_t client : Values<xcb_window_t>(Property(
             connection, geometry->root, Atom(connection, "_NET_CLIENT_LIST"), XCB_ATOM_WINDOW))) {
        if (client != own && Values<char>(Property(connection, client, XCB_ATOM_WM_CLASS,
                                                   XCB_ATOM_STRING)) == program) {
            if (const std::optional<QRect> frame = Frame(connection, client, extents)) {
                others.push_back(*frame);
            }
        }
    }
    if (others.empty() || program.empty()) {
        return std::nullopt;
    }

    const qreal scale = window->windowHandle()->devicePixelRatio();
    const QSize size(int(window->width() * scale) + extents.left + extents.right,
                     int(window->height() * scale) + extents.top + extents.bottom);
    const QRect room = window->screen()->availableGeometry();
    const QRect free(room.topLeft() * scale, room.size() * scale);
    // Where there is no title bar to go by, the style's idea of one.
    const int step =
        extents.top > extents.bottom
            ? extents.top
            : int(window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window) * scale);
    for (const QRect& other : others) {
        const QPoint candidates[] = {
            {other.right() + 1, other.top() + step},
            {other.left() + step, other.bottom() + 1},
            {other.left() - size.width(), other.top() + step},
            {other.left() + step, other.top() - size.height()},
        };
        for (const QPoint& corner : candidates) {
            const QRect frame(corner, size);
            if (free.contains(frame) &&
                std::none_of(others.begin(), others.end(),
                             [&frame](const QRect& shown) { return shown.intersects(frame); })) {
                return (corner + QPoint(extents.left, extents.top)) / scale;
            }
        }
    }
    return std::nullopt;
}
