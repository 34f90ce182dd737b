/*
 * Finds the other showing windows of the given class and caption and works out a free spot next to
 * them. PlaceBesideOthers gathers their visible frames, this window's measurements and the
 * monitors' work areas, and form::ClientBeside picks a place for the client area from these.
 * Nothing is moved here: the caller gets a position or nullopt.
 */
#include "beside_others.h"

#include <dwmapi.h>

#include <vector>

#include "rules.h"

namespace {

namespace form = korvella::form;

// Edges become a corner and a size: {10, 20, 110, 70} gives {10, 20, 100, 50}.
form::Rect Of(const RECT& rect) {
    return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

BOOL CALLBACK AddWorkArea(HMONITOR monitor, HDC, LPRECT, LPARAM areas) {
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    if (GetMonitorInfoW(monitor, &info)) {
        reinterpret_cast<std::vector<form::WorkArea>*>(areas)->push_back({Of(info.rcWork)});
    }
    // TRUE keeps the enumeration going, so a monitor that gives no information is merely left out.
    return TRUE;
}

}  // namespace

RECT VisibleFrame(HWND window) {
    RECT frame{};
    if (FAILED(DwmGetWindowAttribute(window, DWMWA_EXTENDED_FRAME_BOUNDS, &frame, sizeof frame))) {
        GetWindowRect(window, &frame);
    }
    return frame;
}

std::optional<POINT> PlaceBesideOthers(HWND window, const wchar_t* class_name,
                                       const wchar_t* caption) {
    std::vector<form::Rect> others;
    // Each search resumes behind the window just found, which ends the loop after the last match.
    for (HWND other = FindWindowExW(nullptr, nullptr, class_name, caption); other != nullptr;
         other = FindWindowExW(nullptr, other, class_name, caption)) {
        if (other != window && IsWindowVisible(other) && !IsIconic(other)) {
            others.push_back(Of(VisibleFrame(other)));
        }
    }
    if (others.empty()) {
        return std::nullopt;
    }
    RECT outer;
    RECT client;
    POINT corner{0, 0};
    if (!GetWindowRect(window, &outer) || !GetClientRect(window, &client) ||
        !ClientToScreen(window, &corner)) {
        return std::nullopt;
    }
    std::vector<form::WorkArea> work_areas;
    EnumDisplayMonitors(nullptr, nullptr, AddWorkArea, reinterpret_cast<LPARAM>(&work_areas));
    // A client rectangle starts at 0, 0, so its right and bottom are the width and height.
    const form::Rect own{corner.x, corner.y, client.right, client.bottom};
    const std::optional<form::Point> beside = form::ClientBeside(
        {others,
         {own.width, own.height},
         form::MarginsOf(Of(VisibleFrame(window)), own),
         GetSystemMetricsForDpi(SM_CYCAPTION, GetDpiForWindow(window)),
         1,
         work_areas});
    if (!beside) {
        return std::nullopt;
    }
    // The chosen point is the client area's, but the caller needs the outer frame's corner.
    const form::Point placed = form::PlaceOf(Of(outer), own, *beside);
    return POINT{placed.x, placed.y};
}
