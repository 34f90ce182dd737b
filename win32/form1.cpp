#include "form1.h"

#include <commctrl.h>

#include <optional>
#include <string>

#include "accessibility.h"
#include "clock.h"
#include "fitted_font.h"
#include "form.h"
#include "label_under_box.h"
#include "message_loop.h"
#include "roll.h"
#include "rules.h"
#include "text.h"
#include "trait_box.h"
#include "whole_number.h"

namespace form = korvella::form;
using win32::Wide;

namespace {

int IdOf(std::size_t index) {
    return static_cast<int>(index) + 1;
}

// A push button's edges and its focus rectangle, three pixels a side at 96 dpi.
constexpr int kButtonEdge = 3;

int IdOf(const form::Control& control) {
    return IdOf(static_cast<std::size_t>(&control - form::kControls.data()));
}

}  // namespace

Form1::Form1(HINSTANCE instance, int show)
    : instance_(instance), fixedWindow_(instance, [this](int dpi) {
          dpi_ = dpi;
          tip_->Hide();
          LayOutControls();
      }) {
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof(window_class);
    window_class.lpfnWndProc = WindowProc;
    window_class.hInstance = instance;
    // No class icon: the frame takes its own at its DPI's sizes (FixedWindow), and the
    // system would load the class's and make a small copy of it for nothing.
    window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    window_class.lpszClassName = kClassName;
    RegisterClassExW(&window_class);

    const std::wstring caption = Wide(form::kCaption);
    const RECT made = fixedWindow_.MadeAt();
    CreateWindowExW(FixedWindow::kExStyle, kClassName, caption.c_str(), FixedWindow::kStyle,
                    made.left, made.top, made.right - made.left, made.bottom - made.top, nullptr,
                    nullptr, instance, this);
    if (window_ == nullptr) {
        return;
    }
    fixedWindow_.Made(window_);
    dpi_ = fixedWindow_.Dpi();
    tip_ = std::make_unique<Tip>(window_, instance);
    CreateControls();
    fixedWindow_.Place(kClassName, caption.c_str());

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
            WatchFocus(controls_[index], *tip_);
        }
        if (control.kind == form::Kind::TextBox) {
            SelectWholeNumbers(controls_[index]);
        }
    };
    for (std::size_t index = 0; index < form::kControls.size(); ++index) {
        const form::Control& control = form::kControls[index];
        if (control.kind == form::Kind::Label && form::NamedBy(control) != nullptr) {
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
        if (const form::Control* box = form::NamedBy(form::kControls[index])) {
            const auto named = static_cast<std::size_t>(box - form::kControls.data());
            PutUnderBox(controls_[index], controls_[named]);
        }
    }
    MakeTraitBox(Text2, [this] { ShowFailure(form::kTooLongTip); });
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
}

// Whether every text the form names (form::kMustFit) fits its control's room in `font`.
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
    for (const form::MustFit& text : form::kMustFit) {
        const form::Control& control = *text.control;
        const auto index = static_cast<std::size_t>(&control - form::kControls.data());
        std::optional<form::Size> drawn;
        int margin = 0;
        switch (control.kind) {
            case form::Kind::Label:
                break;
            case form::Kind::TextBox: {
                // The line the edit draws its text in, with this font's margins.
                SendMessageW(controls_[index], WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
                RECT line{};
                RECT client{};
                SendMessageW(controls_[index], EM_GETRECT, 0, reinterpret_cast<LPARAM>(&line));
                GetClientRect(controls_[index], &client);
                drawn = form::Size{line.right - line.left, client.bottom};
                break;
            }
            case form::Kind::PushButton:
                margin = kButtonEdge;
                break;
        }
        const form::Size room = form::RoomOf(text, dpi_, drawn, margin);
        all = all && fits(text.text, room.width, room.height);
    }
    SelectObject(dc, old);
    ReleaseDC(window_, dc);
    return all;
}

int Form1::Run() {
    if (window_ == nullptr) {
        return 1;  // never made: nothing would end the loop
    }
    return RunMessageLoop(window_, *tip_);
}

void Form1::DRoll(const std::int16_t& X) {
    korvella::DRoll(X, source_, korvella::SecondsSinceMidnight, [this](const std::string& text) {
        const std::wstring result = Wide(text);
        SetWindowTextW(Text1, result.c_str());
        AnnounceResult(Text1, Wide(form::ResultAnnouncement(text)));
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
    if (const auto handled = fixedWindow_.Handle(window, message, wparam, lparam)) {
        return *handled;
    }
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
        case WM_MOVE:
            if (tip_) {
                tip_->Hide();  // left where the window was, it would point at nothing
            }
            break;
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
