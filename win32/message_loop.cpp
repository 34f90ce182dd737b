/*
 * Runs the thread's message loop with dialog keys, and keeps the tip and the push button's style
 * in step with the focus. Each posted message first may take the tip down, then is dropped if it
 * is Enter or Escape for the window, and otherwise goes to IsDialogMessage or plain dispatch.
 * Focus and style changes are sent straight to a control and never come out of GetMessage, so a
 * subclass on the control catches those.
 */
#include "message_loop.h"

#include <commctrl.h>

#include "tip.h"

namespace {

constexpr UINT_PTR kFocusSubclass = 2;

LRESULT CALLBACK FocusProc(HWND control, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                           DWORD_PTR data) {
    switch (message) {
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            reinterpret_cast<Tip*>(data)->Hide();
            break;
        case BM_SETSTYLE:
            // Only the type bits are rewritten; the other style bits and the redraw flag in lparam
            // go on as they came.
            if ((wparam & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
                wparam = (wparam & ~WPARAM{BS_TYPEMASK}) | BS_PUSHBUTTON;
            }
            break;
        case WM_NCDESTROY:
            RemoveWindowSubclass(control, FocusProc, kFocusSubclass);
            break;
        default:
            break;
    }
    return DefSubclassProc(control, message, wparam, lparam);
}

bool IsEnterOrEscape(const MSG& message) {
    switch (message.message) {
        case WM_KEYDOWN:
        case WM_KEYUP:
            return message.wParam == VK_RETURN || message.wParam == VK_ESCAPE;
        case WM_CHAR:
            // Ctrl+Enter types a line feed.
            return message.wParam == L'\r' || message.wParam == L'\n' || message.wParam == 0x1B;
        default:
            return false;
    }
}

// Whether `message` takes the tip down: a key, a click, a wheel.
bool EndsTip(const MSG& message) {
    switch (message.message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            // A modifier pressed alone leaves the tip up: with Ctrl+C, Ctrl keeps it and C takes
            // it down.
            switch (message.wParam) {
                case VK_SHIFT:
                case VK_CONTROL:
                case VK_MENU:
                case VK_LWIN:
                case VK_RWIN:
                    return false;
                default:
                    return true;
            }
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_XBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDBLCLK:
        case WM_XBUTTONDBLCLK:
        case WM_NCLBUTTONDOWN:
        case WM_NCRBUTTONDOWN:
        case WM_NCMBUTTONDOWN:
        case WM_NCXBUTTONDOWN:
        case WM_MOUSEWHEEL:
        case WM_MOUSEHWHEEL:
            return true;
        default:
            return false;
    }
}

}  // namespace

// The subclass keeps the tip's bare address, so the tip must outlive the control's subclass.
void WatchFocus(HWND control, Tip& tip) {
    SetWindowSubclass(control, FocusProc, kFocusSubclass, reinterpret_cast<DWORD_PTR>(&tip));
}

int RunMessageLoop(HWND window, Tip& tip) {
    MSG message{};
    for (;;) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0) {
            return static_cast<int>(message.wParam);
        }
        // On an error there is no message to handle, so the loop ends with exit code 1.
        if (got == -1) {
            return 1;
        }
        // Done before the Enter and Escape check, so those keys still take the tip down though
        // they go no further.
        if (tip.Shown() && EndsTip(message)) {
            tip.Hide();
        }
        // Until the window is destroyed, and its handle with it.
        const bool open = IsWindow(window) != FALSE;
        // IsDialogMessage presses a default button on Enter (IDOK, or the focused push button)
        // and sends IDCANCEL on Escape: neither reaches it, nor anything else here.
        if (open && IsEnterOrEscape(message) &&
            (message.hwnd == window || IsChild(window, message.hwnd))) {
            continue;
        }
        // A true result means IsDialogMessage has already translated and dispatched the message;
        // doing so again would handle it twice. Once the window is gone, what is left in the queue
        // is dispatched plainly until WM_QUIT.
        if (!open || !IsDialogMessageW(window, &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
}
