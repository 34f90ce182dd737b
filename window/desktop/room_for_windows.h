#pragma once

#include <QRect>

class QScreen;

// The screen's room for windows, the part that panels leave free, in Qt's scaled pixels, as
// QScreen::availableGeometry() gives it where Qt scales it right.
QRect RoomForWindows(const QScreen* screen);
