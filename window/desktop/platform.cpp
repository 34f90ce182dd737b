/*
 * Sorts Qt's platform plugin name into a Platform, reading it afresh on each call.
 */
#include "platform.h"

#include <QGuiApplication>

Platform CurrentPlatform() {
    const QString name = QGuiApplication::platformName();
    if (name == QLatin1StringView("xcb")) {
        return Platform::X11;
    }
    // A prefix, since names such as "wayland-egl" count too.
    if (name.startsWith(QLatin1StringView("wayland"))) {
        return Platform::Wayland;
    }
    if (name == QLatin1StringView("offscreen")) {
        return Platform::Offscreen;
    }
    return Platform::Other;
}
