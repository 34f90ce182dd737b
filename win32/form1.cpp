#include "form1.h"

#include <commctrl.h>

#include <string>

#include "accessibility.h"
#include "beside_others.h"
#include "clock.h"
#include "fitted_font.h"
#include "form.h"
#include "roll.h"
#include "text.h"
#include "trait_box.h"

namespace form = korvella::form;
using win32::Wide;

namespace {

// A fixed frame: title bar, window menu and close box; no minimize or maximize box, no
// resizing border.
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = 0;
constexpr UINT_PTR kFocusSubclass = 2;

int IdOf(std::size_t index) {
    return static_cast<int>(index) + 1;
}

int IdOf(const form::Control& control) {
    return IdOf(static_cast<std::size_t>(&control - form::kControls.data()));
}

// The text box a label names, or nullptr.
const form::Control* NamedBy(const form::Control& label) {
    for (const form::Control& control : form::kControls) {
        if (control.named_by == label.name) {
            return &control;
        }
    }
    return nullptr;
}

// The failure tip goes at every change of focus; and "Roll It" never becomes the default
// button, which IsDialogMessage would make of it on taking the focus (Enter would press it).
LRESULT CALLBACK FocusProc(HWND control, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                           DWORD_PTR data) {
    switch (message) {
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            reinterpret_cast<Tip*>(data)->Hide();
            break;
        case BM_SETSTYLE:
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

// A label reaches under the left end of the box it names, and the box lies above it: the label
// draws only where the box is not, whichever of the two draws last. Clicks there reach the box,
// as a label lets every click through.
constexpr UINT_PTR kLabelSubclass = 3;

LRESULT CALLBACK LabelProc(HWND label, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                           DWORD_PTR data) {
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT paint;
            const HDC dc = BeginPaint(label, &paint);
            RECT box;
            GetWindowRect(reinterpret_cast<HWND>(data), &box);
            MapWindowPoints(nullptr, label, reinterpret_cast<POINT*>(&box), 2);
            ExcludeClipRect(dc, box.left, box.top, box.right, box.bottom);
            DefSubclassProc(label, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
            EndPaint(label, &paint);
            return 0;
        }
        case WM_NCDESTROY:
            RemoveWindowSubclass(label, LabelProc, kLabelSubclass);
            break;
        default:
            break;
    }
    return DefSubclassProc(label, message, wparam, lparam);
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

}  // namespace

Form1::Form1(HINSTANCE instance, int show) : instance_(instance) {
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof(window_class);
    window_class.lpfnWndProc = WindowProc;
    window_class.hInstance = instance;
    // No class icon: the window takes its own at its DPI's sizes (LayOutControls), and the
    // system would load the class's and make a small copy of it for nothing.
    window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    window_class.lpszClassName = kClassName;
    RegisterClassExW(&window_class);

    const std::wstring caption = Wide(form::kCaption);
    // Made where and as large as it goes at the system's DPI, most often its monitor's too, so
    // that LayOut has nothing to move; once made, the window knows its monitor's DPI.
    dpi_ = static_cast<int>(GetDpiForSystem());
    const form::Rect guess = form::ToPixels(form::kWindow, dpi_);
    RECT made{guess.left, guess.top, guess.left + guess.width, guess.top + guess.height};
    AdjustWindowRectExForDpi(&made, kStyle, FALSE, kExStyle, static_cast<UINT>(dpi_));
    outer_ = {made.right - made.left, made.bottom - made.top};
    CreateWindowExW(kExStyle, kClassName, caption.c_str(), kStyle, made.left, made.top, outer_.cx,
                    outer_.cy, nullptr, nullptr, instance, this);
    if (window_ == nullptr) {
        return;
    }
    dpi_ = static_cast<int>(GetDpiForWindow(window_));
    tip_ = std::make_unique<Tip>(window_, instance);
    CreateControls();

    const form::Rect client = form::ToPixels(form::kWindow, dpi_);
    RECT frame{client.left, client.top, client.left + client.width, client.top + client.height};
    AdjustWindowRectExForDpi(&frame, kStyle, FALSE, kExStyle, static_cast<UINT>(dpi_));
    LayOut(frame.left, frame.top);
    // The client area's corner goes to the description's place, whatever frame lies around it.
    POINT corner{0, 0};
    ClientToScreen(window_, &corner);
    if (corner.x != client.left || corner.y != client.top) {
        SetWindowPos(window_, nullptr, frame.left + client.left - corner.x,
                     frame.top + client.top - corner.y, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (const auto beside = PlaceBesideOthers(window_, kClassName, caption.c_str())) {
        SetWindowPos(window_, nullptr, beside->x, beside->y, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    focus_ = Text1;  // the first control in the tab order, when the window becomes active
    ShowWindow(window_, show);
    SetFocus(Text1);
}

Form1::~Form1() {
    tip_.reset();
    if (window_ != nullptr) {
        DestroyWindow(window_);
    }
    if (font_ != nullptr) {
        DeleteObject(font_);
    }
    for (HICON icon : icons_) {
        if (icon != nullptr) {
            DestroyIcon(icon);
        }
    }
}

// In the order of creation, which is also the tab order, except that each label goes directly
// before the box it names: screen readers (MSAA, and UI Automation through it) name an edit
// control by the static text just before it in the z-order. Labels take no focus, so the tab
// order of the focusable controls (result box, trait box, "Roll It") stays the description's.
void Form1::CreateControls() {
    const auto create = [this](std::size_t index) {
        const form::Control& control = form::kControls[index];
        const std::wstring text = Wide(control.text);
        const wchar_t* window_class = WC_STATICW;
        DWORD style = WS_CHILD | WS_VISIBLE;
        DWORD ex_style = 0;
        switch (control.kind) {
            case form::Kind::Label:
                style |= SS_LEFT | SS_NOPREFIX | SS_CENTERIMAGE;
                break;
            case form::Kind::TextBox:
                window_class = WC_EDITW;
                style |= WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL | (control.locked ? ES_READONLY : 0);
                ex_style = WS_EX_CLIENTEDGE;
                break;
            case form::Kind::PushButton:
                window_class = WC_BUTTONW;
                style |= WS_TABSTOP | BS_PUSHBUTTON;
                break;
        }
        const form::Rect place = form::ToPixels(control.twips, dpi_);
        controls_[index] = CreateWindowExW(
            ex_style, window_class, text.c_str(), style, place.left, place.top, place.width,
            place.height, window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(IdOf(index))),
            instance_, nullptr);
        if (control.kind != form::Kind::Label) {
            SetWindowSubclass(controls_[index], FocusProc, kFocusSubclass,
                              reinterpret_cast<DWORD_PTR>(tip_.get()));
        }
    };
    for (std::size_t index = 0; index < form::kControls.size(); ++index) {
        const form::Control& control = form::kControls[index];
        if (control.kind == form::Kind::Label && NamedBy(control) != nullptr) {
            continue;  // made with its box
        }
        if (!control.named_by.empty()) {
            for (std::size_t label = 0; label < form::kControls.size(); ++label) {
                if (form::kControls[label].name == control.named_by) {
                    create(label);
                }
            }
        }
        create(index);
    }
    for (std::size_t index = 0; index < form::kControls.size(); ++index) {
        if (const form::Control* box = NamedBy(form::kControls[index])) {
            const auto named = static_cast<std::size_t>(box - form::kControls.data());
            SetWindowSubclass(controls_[index], LabelProc, kLabelSubclass,
                              reinterpret_cast<DWORD_PTR>(controls_[named]));
        }
    }
    MakeTraitBox(Text2, [this] { ShowFailure(form::kTooLongTip); });
}

SIZE Form1::FrameAround(int width, int height) const {
    RECT frame{0, 0, width, height};
    AdjustWindowRectExForDpi(&frame, kStyle, FALSE, kExStyle, static_cast<UINT>(dpi_));
    return {frame.right - frame.left, frame.bottom - frame.top};
}

void Form1::LayOut(int left, int top) {
    const int width = form::ToPixels(form::kWindow.width, dpi_);
    const int height = form::ToPixels(form::kWindow.height, dpi_);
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
    outer_ = FrameAround(width, height);
    resize();
    // The system may draw another frame than the one it names for the window's DPI (wine 10
    // draws it at the system's DPI around a window at its monitor's): the client area as it
    // came out corrects the outer size by the difference.
    RECT client{};
    GetClientRect(window_, &client);
    if (client.right != width || client.bottom != height) {
        outer_.cx += width - client.right;
        outer_.cy += height - client.bottom;
        resize();
    }
    LayOutControls();
}

void Form1::LayOutControls() {
    for (std::size_t index = 0; index < form::kControls.size(); ++index) {
        const form::Control& control = form::kControls[index];
        const form::Rect place = form::ToPixels(control.twips, dpi_);
        RECT now{};
        GetWindowRect(controls_[index], &now);
        MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&now), 2);
        if (now.left != place.left || now.top != place.top || now.right - now.left != place.width ||
            now.bottom - now.top != place.height) {
            SetWindowPos(controls_[index], nullptr, place.left, place.top, place.width,
                         place.height, SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }

    const HFONT fitted =
        FittedFont(MessageFont(dpi_), dpi_, [this](HFONT font) { return Fits(font); });
    for (HWND control : controls_) {
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(fitted), TRUE);
    }
    tip_->SetFont(fitted);
    if (font_ != nullptr) {
        DeleteObject(font_);
    }
    font_ = fitted;

    // The die at this DPI's sizes, from the picture of that size or drawn from the nearest.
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

// Whether every text fits its place in `font`: each label's before the box it names, the
// widest trait in the trait box, the widest results in the result box, the button's caption.
bool Form1::Fits(HFONT font) const {
    const HDC dc = GetDC(window_);
    const HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    const auto fits = [dc, &metrics](std::string_view text, LONG width, LONG height) {
        const std::wstring wide = Wide(text);
        SIZE extent{};
        GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &extent);
        return extent.cx <= width && metrics.tmHeight <= height;
    };
    bool all = true;
    for (std::size_t index = 0; index < form::kControls.size(); ++index) {
        const form::Control& control = form::kControls[index];
        const form::Rect place = form::ToPixels(control.twips, dpi_);
        switch (control.kind) {
            case form::Kind::Label: {
                const form::Control* box = NamedBy(control);
                const int width = box != nullptr
                                      ? form::ToPixels(box->twips, dpi_).left - place.left
                                      : place.width;
                all = all && fits(control.text, width, place.height);
                break;
            }
            case form::Kind::TextBox: {
                // The line the edit draws its text in, with this font's margins, less a pixel
                // for the caret after the last character.
                SendMessageW(controls_[index], WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
                RECT line{};
                RECT client{};
                SendMessageW(controls_[index], EM_GETRECT, 0, reinterpret_cast<LPARAM>(&line));
                GetClientRect(controls_[index], &client);
                const LONG width = line.right - line.left - 1;
                if (control.locked) {
                    for (std::string_view result : form::kWidestResults) {
                        all = all && fits(result, width, client.bottom);
                    }
                } else {
                    all = all && fits(form::kWidestTrait, width, client.bottom);
                }
                break;
            }
            case form::Kind::PushButton: {
                // The button's edges and its focus rectangle, three pixels a side at 96 dpi.
                const int edge = MulDiv(3, dpi_, 96);
                all = all && fits(control.text, place.width - 2 * edge, place.height - 2 * edge);
                break;
            }
        }
    }
    SelectObject(dc, old);
    ReleaseDC(window_, dc);
    return all;
}

int Form1::Run() {
    if (window_ == nullptr) {
        return 1;  // never made: nothing would end the loop
    }
    MSG message{};
    for (;;) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0) {
            return static_cast<int>(message.wParam);
        }
        if (got == -1) {
            return 1;
        }
        if (tip_ && tip_->Shown() && EndsTip(message)) {
            tip_->Hide();
        }
        // IsDialogMessage presses a default button on Enter (IDOK, or the focused push button)
        // and sends IDCANCEL on Escape: neither reaches it, nor anything else here.
        if (window_ != nullptr && IsEnterOrEscape(message) &&
            (message.hwnd == window_ || IsChild(window_, message.hwnd))) {
            continue;
        }
        if (window_ == nullptr || !IsDialogMessageW(window_, &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
}

bool Form1::EndsTip(const MSG& message) const {
    switch (message.message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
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

void Form1::DRoll(const std::int16_t& X) {
    korvella::DRoll(X, source_, korvella::SecondsSinceMidnight, [this](const std::string& text) {
        const std::wstring result = Wide(text);
        SetWindowTextW(Text1, result.c_str());
        AnnounceResult(Text1, Wide(form::kLabel1.text) + L' ' + result);
    });
}

void Form1::Command1_Click() {
    const bool rolled = korvella::RollCommand([this] { return win32::Utf8(win32::TextOf(Text2)); },
                                              [this](const std::int16_t& X) { DRoll(X); });
    if (!rolled) {
        ShowFailure(form::kNotATraitTip);
    }
}

// The one way a failure is shown: a beep, the tip between the boxes, and the screen reader told.
void Form1::ShowFailure(std::string_view hint) {
    MessageBeep(MB_OK);
    const std::wstring words = Wide(hint);
    tip_->ShowBetween(words, Text1, Text2);
    AnnounceFailure(tip_->Handle(), words);
}

LRESULT CALLBACK Form1::WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
        auto* form = static_cast<Form1*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
        form->window_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    }
    if (auto* form = reinterpret_cast<Form1*>(GetWindowLongPtrW(window, GWLP_USERDATA))) {
        return form->Handle(window, message, wparam, lparam);
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

LRESULT Form1::Handle(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_COMMAND:
            if (HIWORD(wparam) == EN_CHANGE && reinterpret_cast<HWND>(lparam) == Text2 &&
                Text2 != nullptr) {
                TraitBoxChanged(Text2);
                return 0;
            }
            // Only a click of "Roll It" itself: IsDialogMessage's IDOK and IDCANCEL carry the
            // ids of Label1 and Text1.
            if (HIWORD(wparam) == BN_CLICKED && LOWORD(wparam) == IdOf(form::kCommand1) &&
                reinterpret_cast<HWND>(lparam) == Command1 && Command1 != nullptr) {
                Command1_Click();
                return 0;
            }
            break;
        case WM_ACTIVATE:
            if (LOWORD(wparam) == WA_INACTIVE) {
                if (tip_) {
                    tip_->Hide();
                }
                if (const HWND focus = GetFocus(); focus != nullptr && IsChild(window_, focus)) {
                    focus_ = focus;
                }
            } else if (focus_ != nullptr && HIWORD(wparam) == 0) {
                SetFocus(focus_);
            }
            return 0;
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
        case WM_MOVE:
            if (tip_) {
                tip_->Hide();  // left where the window was, it would point at nothing
            }
            break;
        case WM_DPICHANGED: {
            dpi_ = HIWORD(wparam);
            tip_->Hide();
            const auto* suggested = reinterpret_cast<const RECT*>(lparam);
            LayOut(suggested->left, suggested->top);
            return 0;
        }
        case WM_SETTINGCHANGE:
            if (wparam == SPI_SETNONCLIENTMETRICS && tip_) {
                LayOutControls();
            }
            break;
        case WM_DESTROY:
            window_ = nullptr;
            PostQuitMessage(0);
            return 0;
        default:
            break;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}
