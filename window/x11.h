#pragma once

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

// The X server's connection where the window is an X11 window, and the libxcb calls the window
// makes on it.
//
// The calls come from the libxcb that Qt's X11 plugin has loaded, not from linking it: every
// library a program links is searched for each symbol that any library looks up while the
// program loads, and linking libxcb cost start-up about 0.4 M instructions, half a percent.
struct X11 {
    xcb_connection_t* connection = nullptr;

    decltype(&xcb_flush) flush = nullptr;
    decltype(&xcb_discard_reply) discard_reply = nullptr;
    decltype(&xcb_intern_atom) intern_atom = nullptr;
    decltype(&xcb_intern_atom_reply) intern_atom_reply = nullptr;
    decltype(&xcb_change_property) change_property = nullptr;
    decltype(&xcb_get_property) get_property = nullptr;
    decltype(&xcb_get_property_reply) get_property_reply = nullptr;
    decltype(&xcb_get_property_value) get_property_value = nullptr;
    decltype(&xcb_get_property_value_length) get_property_value_length = nullptr;
    decltype(&xcb_configure_window) configure_window = nullptr;
    decltype(&xcb_get_geometry) get_geometry = nullptr;
    decltype(&xcb_get_geometry_reply) get_geometry_reply = nullptr;
    decltype(&xcb_get_window_attributes) get_window_attributes = nullptr;
    decltype(&xcb_get_window_attributes_reply) get_window_attributes_reply = nullptr;
    decltype(&xcb_query_tree) query_tree = nullptr;
    decltype(&xcb_query_tree_reply) query_tree_reply = nullptr;
    decltype(&xcb_translate_coordinates) translate_coordinates = nullptr;
    decltype(&xcb_translate_coordinates_reply) translate_coordinates_reply = nullptr;
};

// Null on other platforms, and on Qt's offscreen platform, which offers the X11 interface too,
// with no connection or with one that holds none of its windows.
const X11* OnX11();

// A reply libxcb has allocated, freed with it.
template <typename Reply>
using Owned = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply>
Owned<Reply> Own(Reply* reply) {
    return {reply, &std::free};
}
