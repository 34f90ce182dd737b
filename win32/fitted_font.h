#pragma once

#include <windows.h>

#include <functional>

// The window's one font: the system's message font at `dpi` where `fits` says every text fits
// its place with it, else the size the form's search gives (form::FittedSize, as the Linux
// window fits Qt's default font). The caller owns the font.
HFONT FittedFont(const LOGFONTW& message_font, int dpi, const std::function<bool(HFONT)>& fits);

// The system's message font at `dpi`, as NONCLIENTMETRICS gives it.
LOGFONTW MessageFont(int dpi);
