#include "fixed_frame.h"

#include <QWidget>

#include <array>
#include <cstdint>

// Asks for a border, a title and a window menu, and for moving and closing only.
void FixedFrame::AskFor(QWidget* window) {
    xcb_connection_t* const connection = X11Connection();
    const xcb_atom_t atom = hints_.Get();
    if (connection == nullptr || atom == XCB_ATOM_NONE) {
        return;
    }
    enum : std::uint32_t { kFunctions = 1, kDecorations = 2 };
    enum : std::uint32_t { kMove = 4, kClose = 32 };
    enum : std::uint32_t { kBorder = 2, kTitle = 8, kMenu = 16 };
    const std::array<std::uint32_t, 5> hints{kFunctions | kDecorations, kMove | kClose,
                                             kBorder | kTitle | kMenu, 0, 0};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window->winId(), atom, atom, 32,
                        hints.size(), hints.data());
}
