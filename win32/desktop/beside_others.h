#pragma once

#include <windows.h>

#include <optional>

// Where a window of this program goes when others are showing: the top-left corner of its
// outer frame such that the frame the user sees lies beside the first of them that leaves room
// (right of it, below it, left of it, above it, a title bar's height along), wholly on one
// monitor's work area and over none of them (form::ClientBeside). nullopt when none is showing
// or none leaves room: then it keeps its own place.
// The frame as the user sees it: the desktop window manager's, without the invisible borders
// that Windows 10 lays around a window's visible edge, where it answers; else the window's
// rectangle (wine 8 answers nothing).
RECT VisibleFrame(HWND window);

std::optional<POINT> PlaceBesideOthers(HWND window, const wchar_t* class_name,
                                       const wchar_t* caption);
