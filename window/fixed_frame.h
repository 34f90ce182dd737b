#pragma once

#include "x11_atom.h"

class QByteArray;
class QWidget;

// Asks an X11 window manager for a frame that can be moved and closed, nothing else. Does
// nothing on other platforms.
class FixedFrame {
public:
    // Before the window is mapped, so that the window manager reads the hints when it frames it.
    void AskFor(QWidget* window);

private:
    X11Atom hints_{"_MOTIF_WM_HINTS"};
};

// Asks an X11 window manager to say where it has put the window, by a request that changes
// nothing, which it answers with a synthetic ConfigureNotify. Does nothing on other platforms.
void AskWhereTheFrameIs(QWidget* window);

// Whether a native event is an X11 window manager's word on where it has put the window: a
// synthetic ConfigureNotify. Qt reads the frame's size afresh only after a ConfigureNotify.
bool IsWindowManagerConfigure(const QByteArray& eventType, const void* message);
