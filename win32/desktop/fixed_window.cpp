#include "fixed_window.h"

#include <dwmapi.h>

#include <utility>

#include "beside_others.h"
#include "form.h"
#include "rules.h"

namespace form = korvella::form;

namespace {

form::Rect Of(const RECT& rect) {
    return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

}  // namespace

// Until the window is made, the frame's size at the system's DPI, where it is made.
FixedWindow::FixedWindow(HINSTANCE instance, std::function<void(int dpi)> lay_out)
    : instance_(instance), lay_out_(std::move(lay_out)), dpi_(static_cast<int>(GetDpiForSystem())) {
    const form::Rect client = form::ToPixels(form::kWindow, dpi_);
    outer_ = FrameAround(client.width, client.height);
}

RECT FixedWindow::MadeAt() const {
    const form::Rect home = form::ToPixels(form::kWindow, dpi_);
    return {home.left, home.top, home.left + outer_.cx, home.top + outer_.cy};
}

FixedWindow::~FixedWindow() {
    for (HICON icon : icons_) {
        if (icon != nullptr) {
            DestroyIcon(icon);
        }
    }
}

// Made on the monitor of the form's place, whose DPI may differ from the system's.
void FixedWindow::Made(HWND window) {
    window_ = window;
    dpi_ = static_cast<int>(GetDpiForWindow(window));
}

void FixedWindow::Place(const wchar_t* class_name, const wchar_t* caption) {
    const form::Rect home = form::ToPixels(form::kWindow, dpi_);
    LayOut(home.left, home.top);
    // The visible frame's top-left corner goes to the form's place, whatever the system lays
    // around it.
    RECT outer{};
    GetWindowRect(window_, &outer);
    const RECT visible = VisibleFrame(window_);
    if (visible.left != home.left || visible.top != home.top) {
        const form::Point placed = form::PlaceOf(Of(outer), Of(visible), {home.left, home.top});
        SetWindowPos(window_, nullptr, placed.x, placed.y, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (const auto beside = PlaceBesideOthers(window_, class_name, caption)) {
        SetWindowPos(window_, nullptr, beside->x, beside->y, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

SIZE FixedWindow::FrameAround(int width, int height) const {
    RECT frame{0, 0, width, height};
    AdjustWindowRectExForDpi(&frame, kStyle, FALSE, kExStyle, static_cast<UINT>(dpi_));
    return {frame.right - frame.left, frame.bottom - frame.top};
}

void FixedWindow::LayOut(int left, int top) {
    const form::Size wanted{form::ToPixels(form::kWindow.width, dpi_),
                            form::ToPixels(form::kWindow.height, dpi_)};
    const auto resize = [&] {
        RECT now{};
        if (GetWindowRect(window_, &now) && now.left == left && now.top == top &&
            now.right - now.left == outer_.cx && now.bottom - now.top == outer_.cy) {
            return;  // made so
        }
        sizing_ = true;
        SetWindowPos(window_, nullptr, left, top, outer_.cx, outer_.cy,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        sizing_ = false;
    };
    outer_ = FrameAround(wanted.width, wanted.height);
    resize();
    // The system may draw another frame than the one it names for the window's DPI (wine 10
    // draws it at the system's DPI around a window at its monitor's): the client area as it
    // came out corrects the outer size.
    RECT client{};
    GetClientRect(window_, &client);
    const form::Size outer =
        form::OuterFor(wanted, {outer_.cx, outer_.cy}, {client.right, client.bottom});
    if (outer.width != outer_.cx || outer.height != outer_.cy) {
        outer_ = {outer.width, outer.height};
        resize();
    }
    lay_out_(dpi_);
    SetIcons();
    laid_out_ = true;
}

// The die at this DPI's sizes, from the picture of that size or drawn from the nearest.
void FixedWindow::SetIcons() {
    const int sides[2] = {GetSystemMetricsForDpi(SM_CXSMICON, static_cast<UINT>(dpi_)),
                          GetSystemMetricsForDpi(SM_CXICON, static_cast<UINT>(dpi_))};
    for (int which = 0; which < 2; ++which) {
        if (const auto icon = static_cast<HICON>(LoadImageW(
                instance_, MAKEINTRESOURCEW(1), IMAGE_ICON, sides[which], sides[which], 0))) {
            SendMessageW(window_, WM_SETICON, which == 0 ? ICON_SMALL : ICON_BIG,
                         reinterpret_cast<LPARAM>(icon));
            if (icons_[which] != nullptr) {
                DestroyIcon(icons_[which]);
            }
            icons_[which] = icon;
        }
    }
}

std::optional<LRESULT> FixedWindow::Handle(HWND window, UINT message, WPARAM wparam,
                                           LPARAM lparam) {
    switch (message) {
        case WM_NCCREATE:
            window_ = window;
            break;
        case WM_SYSCOMMAND:
            switch (wparam & 0xFFF0) {
                case SC_MAXIMIZE:
                case SC_SIZE:
                    return 0;  // as another program can post them
                default:
                    break;
            }
            break;
        case WM_GETMINMAXINFO: {
            auto* info = reinterpret_cast<MINMAXINFO*>(lparam);
            const SIZE size = outer_;
            info->ptMaxSize = {size.cx, size.cy};
            info->ptMinTrackSize = {size.cx, size.cy};
            info->ptMaxTrackSize = {size.cx, size.cy};
            return 0;
        }
        case WM_WINDOWPOSCHANGING: {
            // Another program's SetWindowPos or ShowWindow to another size is refused whole, and
            // the window stays where it is; minimizing is the shell's.
            auto* position = reinterpret_cast<WINDOWPOS*>(lparam);
            const LONG_PTR style = GetWindowLongPtrW(window_, GWL_STYLE);
            if (!sizing_ && !(style & WS_MINIMIZE)) {
                const SIZE size = outer_;
                if ((style & WS_MAXIMIZE) ||
                    (!(position->flags & SWP_NOSIZE) &&
                     (position->cx != size.cx || position->cy != size.cy))) {
                    position->flags |= SWP_NOSIZE | SWP_NOMOVE;
                }
            }
            break;
        }
        case WM_WINDOWPOSCHANGED:
            if (IsZoomed(window_)) {
                PostMessageW(window_, WM_SYSCOMMAND, SC_RESTORE, 0);
            }
            break;
        case WM_DPICHANGED: {
            dpi_ = HIWORD(wparam);
            const auto* suggested = reinterpret_cast<const RECT*>(lparam);
            LayOut(suggested->left, suggested->top);
            return 0;
        }
        case WM_SETTINGCHANGE:
            // The icons' sizes follow the title bar's.
            if (wparam == SPI_SETNONCLIENTMETRICS && laid_out_) {
                SetIcons();
            }
            break;
        default:
            break;
    }
    return std::nullopt;
}
