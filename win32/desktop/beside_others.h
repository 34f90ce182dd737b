#pragma once

#include <windows.h>

#include <optional>

// Where a window of this program goes when others are showing: the top-left corner of its
// outer frame beside the first of them that leaves room (right of it, below it, left of it,
// above it, a title bar's height along), wholly on one monitor's work area and over none of
// them (form::PlaceBeside). nullopt when none is showing or none leaves room: then it keeps its own
// place.
std::optional<POINT> PlaceBesideOthers(HWND window, const wchar_t* class_name,
                                       const wchar_t* caption);
