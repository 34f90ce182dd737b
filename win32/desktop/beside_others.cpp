#include "beside_others.h"

#include <vector>

#include "rules.h"

namespace {

namespace form = korvella::form;

form::Rect Of(const RECT& rect) {
    return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

BOOL CALLBACK AddWorkArea(HMONITOR monitor, HDC, LPRECT, LPARAM areas) {
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    if (GetMonitorInfoW(monitor, &info)) {
        reinterpret_cast<std::vector<form::Rect>*>(areas)->push_back(Of(info.rcWork));
    }
    return TRUE;
}

}  // namespace

std::optional<POINT> PlaceBesideOthers(HWND window, const wchar_t* class_name,
                                       const wchar_t* caption) {
    std::vector<form::Rect> others;
    for (HWND other = FindWindowExW(nullptr, nullptr, class_name, caption); other != nullptr;
         other = FindWindowExW(nullptr, other, class_name, caption)) {
        RECT frame;
        if (other != window && IsWindowVisible(other) && !IsIconic(other) &&
            GetWindowRect(other, &frame)) {
            others.push_back(Of(frame));
        }
    }
    if (others.empty()) {
        return std::nullopt;
    }
    RECT own;
    POINT client{0, 0};
    if (!GetWindowRect(window, &own) || !ClientToScreen(window, &client)) {
        return std::nullopt;
    }
    std::vector<form::Rect> work_areas;
    EnumDisplayMonitors(nullptr, nullptr, AddWorkArea, reinterpret_cast<LPARAM>(&work_areas));
    // The title bar with the frame above it: the same for every window of this program.
    const int step = client.y - own.top;
    const std::optional<form::Point> corner =
        form::PlaceBeside(others, {own.right - own.left, own.bottom - own.top}, step, work_areas);
    if (!corner) {
        return std::nullopt;
    }
    return POINT{corner->x, corner->y};
}
