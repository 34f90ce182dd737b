/*
 * Finds Qt's X server connection and asks the server over it about atoms and window frames. An
 * X11Atom sends its question when constructed and collects the answer at the first Get(), while
 * FrameOf waits for its replies before returning. A failed reply is null and ends as XCB_ATOM_NONE
 * or an empty optional.
 */
#include "x11.h"

#include <QGuiApplication>

#include "platform.h"

xcb_connection_t* X11Connection() {
    if (CurrentPlatform() != Platform::X11) {
        return nullptr;
    }
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

X11Atom::X11Atom(std::string_view name) : connection_(X11Connection()) {
    if (connection_ != nullptr) {
        cookie_ = xcb_intern_atom(connection_, 0, name.size(), name.data());
        // libxcb buffers requests, so without the flush the server might not see this one until
        // Get() waits.
        xcb_flush(connection_);
    }
}

X11Atom::~X11Atom() {
    if (connection_ != nullptr) {
        xcb_discard_reply(connection_, cookie_.sequence);
    }
}

xcb_atom_t X11Atom::Get() {
    if (connection_ != nullptr) {
        const auto reply = Own(xcb_intern_atom_reply(connection_, cookie_, nullptr));
        atom_ = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        // A reply can be taken only once: null makes later calls return atom_ and the destructor
        // discard nothing.
        connection_ = nullptr;
    }
    return atom_;
}

std::optional<X11Frame> FrameOf(xcb_connection_t* connection, xcb_window_t window) {
    // The window's own questions go out together; the walk up then asks one level at a time.
    const xcb_get_geometry_cookie_t geometryAsked = xcb_get_geometry(connection, window);
    const xcb_query_tree_cookie_t treeAsked = xcb_query_tree(connection, window);
    const auto geometry = Own(xcb_get_geometry_reply(connection, geometryAsked, nullptr));
    auto tree = Own(xcb_query_tree_reply(connection, treeAsked, nullptr));
    if (!geometry || !tree) {
        return std::nullopt;
    }
    // The geometry's own x and y are relative to the parent, so the client's origin is translated
    // to the root.
    const auto place = Own(xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, window, geometry->root, 0, 0), nullptr));
    if (!place) {
        return std::nullopt;
    }
    X11Frame frame;
    frame.client = QRect(place->dst_x, place->dst_y, geometry->width, geometry->height);
    frame.onRoot = tree->parent == tree->root;
    if (frame.onRoot) {
        // X11 sizes leave out the border: 300 wide with a border of 2 gives 304.
        frame.outer = QRect(geometry->x, geometry->y, geometry->width + 2 * geometry->border_width,
                            geometry->height + 2 * geometry->border_width);
        return frame;
    }
    xcb_window_t outer = tree->parent;
    for (;;) {
        tree = Own(xcb_query_tree_reply(connection, xcb_query_tree(connection, outer), nullptr));
        if (!tree) {
            return std::nullopt;
        }
        if (tree->parent == tree->root) {
            break;
        }
        outer = tree->parent;
    }
    // The root's child, so its x and y are already screen coordinates.
    const auto shown =
        Own(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, outer), nullptr));
    if (!shown) {
        return std::nullopt;
    }
    frame.outer = QRect(shown->x, shown->y, shown->width + 2 * shown->border_width,
                        shown->height + 2 * shown->border_width);
    return frame;
}
