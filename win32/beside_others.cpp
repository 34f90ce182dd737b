/*
 * Gathers the screen rectangles of the other visible windows with the same class and caption, then
 * tries four spots around each in turn. The first spot that passes both the work-area test and the
 * overlap test is returned. Nothing is moved here; the caller applies the corner.
 */
#include "beside_others.h"

#include <algorithm>
#include <vector>

std::optional<POINT> PlaceBesideOthers(HWND window, const wchar_t* class_name,
                                       const wchar_t* caption) {
    std::vector<RECT> others;
    // Each search resumes after the previous match in z-order, so the topmost window's sides are
    // tried first.
    for (HWND other = FindWindowExW(nullptr, nullptr, class_name, caption); other != nullptr;
         other = FindWindowExW(nullptr, other, class_name, caption)) {
        RECT frame;
        if (other != window && IsWindowVisible(other) && !IsIconic(other) &&
            GetWindowRect(other, &frame)) {
            others.push_back(frame);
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
    const LONG width = own.right - own.left;
    const LONG height = own.bottom - own.top;
    // The title bar with the frame above it: the same for every window of this program.
    const LONG step = client.y - own.top;
    for (const RECT& other : others) {
        // With an own size of 300 by 200, a step of 30 and another window at (100,100)-(400,300),
        // these are (400,130), (130,300), (-200,130) and (130,-100).
        const POINT candidates[] = {
            {other.right, other.top + step},
            {other.left + step, other.bottom},
            {other.left - width, other.top + step},
            {other.left + step, other.top - height},
        };
        for (const POINT& corner : candidates) {
            const RECT frame{corner.x, corner.y, corner.x + width, corner.y + height};
            MONITORINFO monitor{};
            monitor.cbSize = sizeof(monitor);
            const HMONITOR on = MonitorFromRect(&frame, MONITOR_DEFAULTTONULL);
            if (on == nullptr || !GetMonitorInfoW(on, &monitor)) {
                continue;
            }
            const RECT& work = monitor.rcWork;
            const bool on_work_area = frame.left >= work.left && frame.top >= work.top &&
                                      frame.right <= work.right && frame.bottom <= work.bottom;
            // IntersectRect finds no overlap between rectangles that merely share an edge, so a
            // frame starting exactly at another's right side passes.
            if (on_work_area &&
                std::none_of(others.begin(), others.end(), [&frame](const RECT& shown) {
                    RECT overlap;
                    return IntersectRect(&overlap, &shown, &frame) != FALSE;
                })) {
                return corner;
            }
        }
    }
    return std::nullopt;
}
