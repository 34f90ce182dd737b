#pragma once

#include <QPoint>

#include <optional>

class QWidget;

// Where a top-level window is on an X11 screen, in the X server's own pixels and as a window
// manager reads the place a window asks for: the place to ask for to have it where it is now.
// Nothing on other platforms.
std::optional<QPoint> ScreenPlace(const QWidget* window);

// The width of the border a window manager gives a window that it leaves on the root (bspwm,
// dwm); nothing for one that it frames in a window of its own, and on other platforms.
std::optional<int> RootBorder(const QWidget* window);

// Asks the window manager for the window's fixed size again, and where given, for the place
// `request`, in the terms of ScreenPlace as the window manager is to read it (Form1 learns how
// it does). Only asks: Qt goes on drawing the size the window has, so where the window manager
// insists on another one (tiling), the whole of it is drawn. Returns false where the platform
// has no such request (anything but X11).
bool AskForOwnGeometry(QWidget* window, std::optional<QPoint> request);
