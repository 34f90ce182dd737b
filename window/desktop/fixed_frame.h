#pragma once

#include "x11.h"

class QWidget;

// Asks an X11 window manager for a frame that can be moved and closed, nothing else. Does
// nothing on other platforms.
//
// For Qt's X11 plugin, which offers the resize function and resize handles in the Motif hints
// even for a window whose least and largest sizes are one (6.4 and 6.8 do): IceWM then offers an
// enabled "Size" in the window menu.
class FixedFrame {
public:
    // Before the window is mapped, so that the window manager reads the hints when it frames it.
    void AskFor(QWidget* window);

private:
    // Asked for when the window is made, and answered while its controls are built.
    X11Atom hints_{"_MOTIF_WM_HINTS"};
};
