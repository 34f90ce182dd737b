#pragma once

#include <QPoint>

#include <optional>

class QWidget;

// Where a window about to show must go so that its frame covers no part of another instance's
// window that is showing: beside one of them, a title bar's height along, wholly on one screen's
// available area (form::ClientBeside). Nothing where no other instance shows (the window keeps
// the layout's place), where none of those places is free, and on platforms that do not let a
// program see the other windows (anything but X11). Instances know each other by the X11 window
// manager's list of the windows it manages and their WM_CLASS, which names the program.
std::optional<QPoint> PlaceBesideOthers(const QWidget* window);
