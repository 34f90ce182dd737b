#pragma once

#include <QIcon>

#include <cstdint>
#include <span>

#include "x11_atom.h"

class QWidget;

// One picture of an icon, ready to show: size × size pixels, row by row, each 0xAARRGGBB
// (not premultiplied), as QImage::Format_ARGB32 and X11's _NET_WM_ICON both keep them.
struct IconPicture {
    int size;
    const std::uint32_t* pixels;
};

// An icon that shows the given pictures without decoding or copying them: a desktop that asks
// for one size costs only that size, and X11, which takes every size at once, takes them as
// they are. The pictures must outlive the icon.
QIcon IconFromPictures(std::span<const IconPicture> pictures);

// Gives a window its icon: the pictures, and the same pictures as X11's _NET_WM_ICON holds them,
// each one's width, its height and its pixels in turn.
//
// On X11 the window's _NET_WM_ICON is written straight from `cardinals`. Qt would write the same
// numbers from a QIcon after copying every picture twice, and twice over for an application's
// icon: a third of a million instructions at start and 0.1 MiB of its peak memory. Elsewhere the
// window takes a QIcon of the pictures. Both must outlive the window.
class WindowIcon {
public:
    // Made before the window's controls, so that the X server answers the one question the icon
    // needs while they are built.
    WindowIcon(std::span<const IconPicture> pictures, std::span<const std::uint32_t> cardinals);

    // Before the window is first shown; it makes the window's native window where it has none.
    void GiveTo(QWidget* window);

private:
    std::span<const IconPicture> pictures_;
    std::span<const std::uint32_t> cardinals_;
    X11Atom atom_{"_NET_WM_ICON"};
};
