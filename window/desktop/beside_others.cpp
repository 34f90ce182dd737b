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

#include "rules.h"
#include "x11.h"

namespace {

Owned<xcb_get_property_reply_t> Property(xcb_connection_t* connection, xcb_window_t window,
                                         xcb_atom_t property, xcb_atom_t type) {
    return Own(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, type, 0, 1024), nullptr));
}

template <typename T>
std::vector<T> Values(const Owned<xcb_get_property_reply_t>& reply) {
    if (!reply) {
        return {};
    }
    const auto* data = static_cast<const T*>(xcb_get_property_value(reply.get()));
    // Sized, then filled: from the range constructor here g++ 14 at -O3 warns of freeing a
    // pointer that is not the heap's (-Wfree-nonheap-object), wrongly.
    std::vector<T> values(std::size_t(xcb_get_property_value_length(reply.get())) / sizeof(T));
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

// The whole frame of a showing window on the screen; `extents` says how far the frame reaches
// beyond the client area on each side.
std::optional<QRect> ShownFrame(xcb_connection_t* connection, xcb_window_t window,
                                Extents& extents) {
    const auto attributes = Own(xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, window), nullptr));
    if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) {
        return std::nullopt;
    }
    const std::optional<X11Frame> frame = FrameOf(connection, window);
    if (!frame) {
        return std::nullopt;
    }
    const QRect& shown = frame->outer;
    const QRect& client = frame->client;
    extents = {client.left() - shown.left(), shown.right() - client.right(),
               client.top() - shown.top(), shown.bottom() - client.bottom()};
    return shown;
}

}  // namespace

std::optional<QPoint> PlaceBesideOthers(const QWidget* window) {
    xcb_connection_t* const connection = X11Connection();
    if (connection == nullptr) {
        return std::nullopt;
    }
    X11Atom clientList("_NET_CLIENT_LIST");
    const xcb_window_t own = window->winId();
    const auto geometry =
        Own(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, own), nullptr));
    if (!geometry) {
        return std::nullopt;
    }
    const std::vector<char> program =
        Values<char>(Property(connection, own, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING));
    if (program.empty()) {
        return std::nullopt;
    }
    std::vector<korvella::form::Rect> others;
    Extents extents;  // the same window manager frames this window as it framed the others
    for (const xcb_window_t client : Values<xcb_window_t>(
             Property(connection, geometry->root, clientList.Get(), XCB_ATOM_WINDOW))) {
        if (client != own && Values<char>(Property(connection, client, XCB_ATOM_WM_CLASS,
                                                   XCB_ATOM_STRING)) == program) {
            if (const std::optional<QRect> frame = ShownFrame(connection, client, extents)) {
                others.push_back({frame->x(), frame->y(), frame->width(), frame->height()});
            }
        }
    }
    if (others.empty()) {
        return std::nullopt;
    }

    const qreal scale = window->windowHandle()->devicePixelRatio();
    const korvella::form::Size size{int(window->width() * scale) + extents.left + extents.right,
                                    int(window->height() * scale) + extents.top + extents.bottom};
    // In the X server's pixels, as the frames are.
    std::vector<korvella::form::Rect> workAreas;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect room = screen->availableGeometry();
        const QRect free(room.topLeft() * scale, room.size() * scale);
        workAreas.push_back({free.x(), free.y(), free.width(), free.height()});
    }
    // Where there is no title bar to go by, the style's idea of one.
    const int step =
        extents.top > extents.bottom
            ? extents.top
            : int(window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window) * scale);
    const std::optional<korvella::form::Point> corner =
        korvella::form::PlaceBeside(others, size, step, workAreas);
    if (!corner) {
        return std::nullopt;
    }
    return QPoint(corner->x + extents.left, corner->y + extents.top) / scale;
}
