#pragma once

#include <QPoint>

#include <optional>

class QByteArray;
class QWidget;

// Where a top-level window is on an X11 screen, in the X server's own pixels: the client area's
// place where the window manager frames it in a window of its own; where one leaves it on the
// root (bspwm, dwm), the place of the border's outer corner, by which the X server places it.
// Nothing on other platforms.
std::optional<QPoint> ScreenPlace(const QWidget* window);

// The width of the border a window manager gives a window that it leaves on the root; nothing
// for one that it frames in a window of its own, and on other platforms.
std::optional<int> RootBorder(const QWidget* window);

// Whether the X server holds the window maximized or full screen now, as the window manager last
// set its _NET_WM_STATE: ahead of Qt's own word, which comes only once the program has handled
// the window manager's events. False on other platforms.
bool SizedByState(const QWidget* window);

// Asks the window manager for the window's fixed size again, and where given, for the place
// `request`, in the terms of ScreenPlace as the window manager is to read it (FixedWindow learns
// how it does). Only asks: Qt goes on drawing the size the window has, so where the window
// manager insists on another one (tiling), the whole of it is drawn. Returns false where the
// platform has no such request (anything but X11).
bool AskForOwnGeometry(QWidget* window, std::optional<QPoint> request);

// Asks an X11 window manager to say where it has put the window, by a request that changes
// nothing, which it answers with a synthetic ConfigureNotify. Does nothing on other platforms.
void AskWhereTheFrameIs(QWidget* window);

// Whether a native event is an X11 window manager's word on where it has put `window`: a
// synthetic ConfigureNotify. Qt reads the frame's size afresh only after a ConfigureNotify.
bool IsWindowManagerConfigure(const QWidget* window, const QByteArray& eventType,
                              const void* message);
