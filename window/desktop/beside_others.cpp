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

#include "room_for_windows.h"
#include "rules.h"
#include "x11.h"

namespace {

Owned<xcb_get_property_reply_t> Property(xcb_connection_t* connection, xcb_window_t window,
                                         xcb_atom_t property, xcb_atom_t type) {
    return Own(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, type, 0, 1024), nullptr));
}

korvella::form::Rect Of(const QRect& rect) {
    return {rect.x(), rect.y(), rect.width(), rect.height()};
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

// The whole frame of a showing window on the screen; `margins` says how far the frame reaches
// beyond the client area on each side.
std::optional<korvella::form::Rect> ShownFrame(xcb_connection_t* connection, xcb_window_t window,
                                               korvella::form::Margins& margins) {
    const auto attributes = Own(xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, window), nullptr));
    if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) {
        return std::nullopt;
    }
    const std::optional<X11Frame> frame = FrameOf(connection, window);
    if (!frame) {
        return std::nullopt;
    }
    const korvella::form::Rect shown = Of(frame->outer);
    margins = korvella::form::MarginsOf(shown, Of(frame->client));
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
    namespace form = korvella::form;
    std::vector<form::Rect> others;
    form::Margins margins;  // the same window manager frames this window as it framed the others
    for (const xcb_window_t client : Values<xcb_window_t>(
             Property(connection, geometry->root, clientList.Get(), XCB_ATOM_WINDOW))) {
        if (client != own && Values<char>(Property(connection, client, XCB_ATOM_WM_CLASS,
                                                   XCB_ATOM_STRING)) == program) {
            if (const std::optional<form::Rect> frame = ShownFrame(connection, client, margins)) {
                others.push_back(*frame);
            }
        }
    }
    if (others.empty()) {
        return std::nullopt;
    }
    // Each screen's room for windows, in Qt's scaled pixels about the screen's corner.
    std::vector<form::WorkArea> workAreas;
    for (const QScreen* screen : QGuiApplication::screens()) {
        workAreas.push_back({Of(RoomForWindows(screen)),
                             {screen->geometry().x(), screen->geometry().y()},
                             screen->devicePixelRatio()});
    }
    // The window's own size in the X server's pixels, as the frames are; where there is no
    // title bar to go by, the style's idea of one.
    const std::optional<form::Point> corner = form::ClientBeside(
        {others,
         {geometry->width, geometry->height},
         margins,
         window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window),
         window->windowHandle()->devicePixelRatio(),
         workAreas});
    if (!corner) {
        return std::nullopt;
    }
    return QPoint(corner->x, corner->y);
}
