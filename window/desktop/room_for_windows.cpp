#include "room_for_windows.h"

#include <QScreen>
#include <QtGlobal>

#include "rules.h"

QRect RoomForWindows(const QScreen* screen) {
    const QRect available = screen->availableGeometry();
#if QT_VERSION >= QT_VERSION_CHECK(6, 9, 0)
    // Qt 6.11 on X11 scales the available geometry's size but not its top-left corner, as it
    // does a screen's own geometry: at QT_SCALE_FACTOR=2 beside a panel 500 px wide on the left
    // it gives 500,0 390x512 on a screen of 640x512, not 250,0 390x512. Qt 6.8 and earlier
    // scale both; the form's rule tells the two apart, so that any release between holds too.
    const QRect whole = screen->geometry();
    const korvella::form::Rect room = korvella::form::ScaledRoom(
        {available.x(), available.y(), available.width(), available.height()},
        {whole.x(), whole.y(), whole.width(), whole.height()}, screen->devicePixelRatio());
    return {room.left, room.top, room.width, room.height};
#else
    return available;
#endif
}
