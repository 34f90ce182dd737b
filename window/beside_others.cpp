#include "beside_others.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "x11.h"

namespace {

xcb_atom_t Atom(const X11& x11, std::string_view name) {
    const auto atom = Own(x11.intern_atom_reply(
        x11.connection, x11.intern_atom(x11.connection, 0, name.size(), name.data()), nullptr));
    return atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
}

Owned<xcb_get_property_reply_t> Property(const X11& x11, xcb_window_t window, xcb_atom_t property,
                                         xcb_atom_t type) {
    return Own(x11.get_property_reply(
        x11.connection, x11.get_property(x11.connection, 0, window, property, type, 0, 1024),
        nullptr));
}

template <typename T>
std::vector<T> Values(const X11& x11, const Owned<xcb_get_property_reply_t>& reply) {
    if (!reply) {
        return {};
    }
    const auto* data = static_cast<const T*>(x11.get_property_value(reply.get()));
    // Sized, then filled: from the range constructor here g++ 14 at -O3 warns of freeing a
    // pointer that is not the heap's (-Wfree-nonheap-object), wrongly.
    std::vector<T> values(std::size_t(x11.get_property_value_length(reply.get())) / sizeof(T));
    std::copy_n(data, values.size(), values.begin());
    return values;
}

// What a window manager puts around a window: its frame's left, right, top and bottom widths.
struct Extents {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

Owned<xcb_get_geometry_reply_t> Geometry(const X11& x11, xcb_window_t window) {
    return Own(
        x11.get_geometry_reply(x11.connection, x11.get_geometry(x11.connection, window), nullptr));
}

// The whole frame of a showing window on the screen, in the X server's pixels: the window the
// window manager framed it in, or the window itself with its border where it left it on the
// root. `extents` says how far the frame reaches beyond the client area on each side.
std::optional<QRect> Frame(const X11& x11, xcb_window_t window, Extents& extents) {
    xcb_connection_t* const connection = x11.connection;
    const auto attributes = Own(x11.get_window_attributes_reply(
        connection, x11.get_window_attributes(connection, window), nullptr));
    const Owned<xcb_get_geometry_reply_t> client = Geometry(x11, window);
    if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE || !client) {
        return std::nullopt;
    }
    const auto place = Own(x11.translate_coordinates_reply(
        connection, x11.translate_coordinates(connection, window, client->root, 0, 0), nullptr));
    xcb_window_t outer = window;
    for (;;) {
        const auto tree =
            Own(x11.query_tree_reply(connection, x11.query_tree(connection, outer), nullptr));
        if (!tree) {
            return std::nullopt;
        }
        if (tree->parent == tree->root) {
            break;
        }
        outer = tree->parent;
    }
    const Owned<xcb_get_geometry_reply_t> frame = Geometry(x11, outer);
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
    const X11* x11 = OnX11();
    if (x11 == nullptr) {
        return std::nullopt;
    }
    const xcb_window_t own = window->winId();
    const Owned<xcb_get_geometry_reply_t> geometry = Geometry(*x11, own);
    if (!geometry) {
        return std::nullopt;
    }
    const std::vector<char> program =
        Values<char>(*x11, Property(*x11, own, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING));
    if (program.empty()) {
        return std::nullopt;
    }
    std::vector<QRect> others;
    Extents extents;  // the same window manager frames this window as it framed the others
    for (const xcb_window_t client : Values<xcb_window_t>(
             *x11,
             Property(*x11, geometry->root, Atom(*x11, "_NET_CLIENT_LIST"), XCB_ATOM_WINDOW))) {
        if (client != own && Values<char>(*x11, Property(*x11, client, XCB_ATOM_WM_CLASS,
                                                         XCB_ATOM_STRING)) == program) {
            if (const std::optional<QRect> frame = Frame(*x11, client, extents)) {
                others.push_back(*frame);
            }
        }
    }
    if (others.empty()) {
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
