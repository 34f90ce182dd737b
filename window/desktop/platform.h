#pragma once

// The window system the program's windows are on, as Qt's platform plugin says: the one place
// that answers it, for every desktop workaround.
enum class Platform {
    X11,
    Wayland,
    // Qt's offscreen platform, which draws into memory. It offers Qt's X11 interface too, with
    // no X server behind it or with one that holds none of its windows: it is no X11.
    Offscreen,
    Other,
};

Platform CurrentPlatform();
