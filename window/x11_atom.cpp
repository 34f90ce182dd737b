/*
 * Sends the atom request on construction and collects the reply in the first Get, which stores the
 * atom for later calls.
 */
#include "x11_atom.h"

#include "x11.h"

X11Atom::X11Atom(std::string_view name) {
    if (const X11* x11 = OnX11()) {
        cookie_ = x11->intern_atom(x11->connection, 0, name.size(), name.data()).sequence;
        // libxcb buffers requests; unflushed, this one could sit unsent until the reply is waited
        // for.
        x11->flush(x11->connection);
        waiting_ = true;
    }
}

X11Atom::~X11Atom() {
    if (waiting_) {
        const X11* x11 = OnX11();
        x11->discard_reply(x11->connection, cookie_);
    }
}

std::uint32_t X11Atom::Get() {
    if (waiting_) {
        // Cleared so that neither a second Get nor the destructor touches a reply already taken.
        waiting_ = false;
        const X11* x11 = OnX11();
        const auto reply = Own(
            x11->intern_atom_reply(x11->connection, xcb_intern_atom_cookie_t{cookie_}, nullptr));
        atom_ = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }
    return atom_;
}
