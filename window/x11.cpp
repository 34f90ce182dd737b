#include "x11.h"

#include <QGuiApplication>

#include <dlfcn.h>

namespace {

template <typename Call>
bool Resolve(void* library, const char* name, Call& call) {
    call = reinterpret_cast<Call>(dlsym(library, name));
    return call != nullptr;
}

// Null where any call is missing, which no libxcb since 1.0 lacks. Only the library already
// loaded is taken (RTLD_NOLOAD): QLibrary would look for it along the library paths first, which
// costs about as much as linking it. It stays loaded, as it does for Qt's plugin.
X11* Calls() {
    static X11 x;
    static const bool all = [] {
        void* const xcb = dlopen("libxcb.so.1", RTLD_LAZY | RTLD_NOLOAD);
        return xcb != nullptr && Resolve(xcb, "xcb_flush", x.flush) &&
               Resolve(xcb, "xcb_discard_reply", x.discard_reply) &&
               Resolve(xcb, "xcb_intern_atom", x.intern_atom) &&
               Resolve(xcb, "xcb_intern_atom_reply", x.intern_atom_reply) &&
               Resolve(xcb, "xcb_change_property", x.change_property) &&
               Resolve(xcb, "xcb_get_property", x.get_property) &&
               Resolve(xcb, "xcb_get_property_reply", x.get_property_reply) &&
               Resolve(xcb, "xcb_get_property_value", x.get_property_value) &&
               Resolve(xcb, "xcb_get_property_value_length", x.get_property_value_length) &&
               Resolve(xcb, "xcb_configure_window", x.configure_window) &&
               Resolve(xcb, "xcb_get_geometry", x.get_geometry) &&
               Resolve(xcb, "xcb_get_geometry_reply", x.get_geometry_reply) &&
               Resolve(xcb, "xcb_get_window_attributes", x.get_window_attributes) &&
               Resolve(xcb, "xcb_get_window_attributes_reply", x.get_window_attributes_reply) &&
               Resolve(xcb, "xcb_query_tree", x.query_tree) &&
               Resolve(xcb, "xcb_query_tree_reply", x.query_tree_reply) &&
               Resolve(xcb, "xcb_translate_coordinates", x.translate_coordinates) &&
               Resolve(xcb, "xcb_translate_coordinates_reply", x.translate_coordinates_reply);
    }();
    return all ? &x : nullptr;
}

}  // namespace

const X11* OnX11() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || QGuiApplication::platformName() != QLatin1StringView("xcb") ||
        x11->connection() == nullptr) {
        return nullptr;
    }
    X11* calls = Calls();
    if (calls != nullptr) {
        // Qt keeps one connection for as long as the application lives; a test may make another.
        calls->connection = x11->connection();
    }
    return calls;
}
