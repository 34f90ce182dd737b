#pragma once

#include <QIcon>

#include <cstdint>
#include <span>

// One picture of an icon, ready to show: size × size pixels, row by row, each 0xAARRGGBB
// (not premultiplied), as QImage::Format_ARGB32 and X11's _NET_WM_ICON both keep them.
struct IconPicture {
    int size;
    const std::uint32_t* pixels;
};

// An icon that shows the given pictures without decoding or copying them: a desktop that asks
// for one size costs only that size, and Qt's X11 plugin, which writes every size into the
// window's _NET_WM_ICON, takes each as it is. The pictures must outlive the icon.
QIcon IconFromPictures(std::span<const IconPicture> pictures);
