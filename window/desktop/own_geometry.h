#pragma once

#include <QPoint>

#include <optional>

class QByteArray;
class QWidget;

// Where a top-level window is on an X11 screen, in the X server's own pixels and as a window
// manager reads the place a window asks for: the place to ask for to have it where it is now.
// Nothing on other platforms.
std::optional<QPoint> ScreenPlace(const QWidget* window);

// Asks the window manager for the window's fixed size again, and for `place` (as ScreenPlace
// gave it) where it has moved from there. Only asks: Qt goes on drawing the size the window has,
// so where the window manager insists on another one (tiling), the whole of it is drawn. Returns
// false where the platform has no such request (anything but X11).
bool AskForOwnGeometry(QWidget* window, std::optional<QPoint> place);

// Asks an X11 window manager to say where it has put the window, by a request that changes
// nothing, which it answers with a synthetic ConfigureNotify. Does nothing on other platforms.
void AskWhereTheFrameIs(QWidget* window);

// Whether a native event is an X11 window manager's word on where it has put `window`: a
// synthetic ConfigureNotify. Qt reads the frame's size afresh only after a ConfigureNotify.
bool IsWindowManagerConfigure(const QWidget* window, const QByteArray& eventType,
                              const void* message);
