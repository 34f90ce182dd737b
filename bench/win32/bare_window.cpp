// The floor KORVELLA.exe's start-up is measured against: a bare Win32 window with the same
// caption, frame, client area and five standard controls, and nothing else: no font fitting,
// no DPI handling, no icon, no tip, no screen reader support. Built with KORVELLA's manifest
// (common controls 6, DPI awareness), what any program with these controls and the system's
// visual styles costs; and without one, for information.
#include <windows.h>

#include <string>
#include <string_view>

#include "form.h"

namespace form = korvella::form;

namespace {

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

const wchar_t* ClassFor(form::Kind kind) {
    switch (kind) {
        case form::Kind::Label:
            return L"Static";
        case form::Kind::TextBox:
            return L"Edit";
        case form::Kind::PushButton:
            break;
    }
    return L"Button";
}

DWORD StyleFor(const form::Control& control) {
    switch (control.kind) {
        case form::Kind::Label:
            return SS_LEFT;
        case form::Kind::TextBox:
            return WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL | (control.locked ? ES_READONLY : 0);
        case form::Kind::PushButton:
            break;
    }
    return WS_TABSTOP | BS_PUSHBUTTON;
}

std::wstring Wide(std::string_view text) {
    return std::wstring(text.begin(), text.end());
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
    WNDCLASSW window_class{};
    window_class.lpfnWndProc = WindowProc;
    window_class.hInstance = instance;
    window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    window_class.lpszClassName = L"KORVELLA_BARE";
    RegisterClassW(&window_class);

    constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
    const form::Rect place = form::ToPixels(form::kWindow);
    RECT outer{place.left, place.top, place.left + place.width, place.top + place.height};
    AdjustWindowRect(&outer, kStyle, FALSE);
    HWND window = CreateWindowW(L"KORVELLA_BARE", Wide(form::kCaption).c_str(), kStyle, outer.left,
                                outer.top, outer.right - outer.left, outer.bottom - outer.top,
                                nullptr, nullptr, instance, nullptr);
    int id = 0;
    for (const form::Control& control : form::kControls) {
        const form::Rect rect = form::ToPixels(control.twips);
        CreateWindowW(ClassFor(control.kind), Wide(control.text).c_str(),
                      WS_CHILD | WS_VISIBLE | StyleFor(control), rect.left, rect.top, rect.width,
                      rect.height, window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(++id)),
                      instance, nullptr);
    }
    ShowWindow(window, show);
    UpdateWindow(window);

    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (!IsDialogMessageW(window, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    return static_cast<int>(msg.wParam);
}
