#include "trait_box.h"

#include <commctrl.h>
#include <imm.h>

#include <cwchar>
#include <memory>
#include <string>

#include "form.h"
#include "rules.h"

namespace {

constexpr UINT_PTR kSubclass = 1;
// Sent by TraitBoxChanged, for the subclass to check the text with what it keeps.
constexpr UINT kChanged = WM_APP + 1;

struct TraitBox {
    std::function<void()> refused;
    // The last text within the limit, for the paths no message shows beforehand.
    std::wstring kept;
    // The high half of a character typed whole or not at all: its low half is dropped too.
    bool dropping_low_surrogate = false;
};

// Whether `inserted` characters in place of the selection keep the text within the limit.
bool Fits(HWND edit, std::size_t inserted) {
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    const std::size_t length = static_cast<std::size_t>(GetWindowTextLengthW(edit));
    const std::size_t selected = end > start ? end - start : start - end;
    return korvella::form::TraitBoxTakes(length, selected, inserted);
}

// What a paste would insert: the clipboard's text, which a single-line edit takes up to its
// first line break, counted no further than one past the limit; -1 when there is no text.
std::ptrdiff_t PastedLength(HWND edit) {
    if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !OpenClipboard(edit)) {
        return -1;
    }
    std::ptrdiff_t length = -1;
    if (const HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* text = static_cast<const wchar_t*>(GlobalLock(data))) {
            const std::size_t room = GlobalSize(data) / sizeof(wchar_t);
            const std::size_t most = static_cast<std::size_t>(korvella::form::kTraitBoxLimit) + 1;
            std::size_t counted = 0;
            while (counted < room && counted < most && text[counted] != L'\0' &&
                   text[counted] != L'\r' && text[counted] != L'\n') {
                ++counted;
            }
            length = static_cast<std::ptrdiff_t>(counted);
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return length;
}

LRESULT CALLBACK TraitBoxProc(HWND edit, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                              DWORD_PTR data) {
    auto& box = *reinterpret_cast<TraitBox*>(data);
    const auto refuse = [&box]() -> LRESULT {
        box.refused();
        return 0;
    };
    switch (message) {
        case WM_CHAR:
        case WM_IME_CHAR: {
            const auto character = static_cast<wchar_t>(wparam);
            if (IS_LOW_SURROGATE(character) && box.dropping_low_surrogate) {
                box.dropping_low_surrogate = false;
                return 0;
            }
            box.dropping_low_surrogate = false;
            // Below a space are the control keys (Backspace, Ctrl+C, Ctrl+V...), which insert
            // nothing themselves. Ctrl+Backspace types DEL, which Windows' edit inserts and
            // wine's does not: left to the check after the change.
            if (character >= L' ' && character != 0x7F &&
                !Fits(edit, IS_HIGH_SURROGATE(character) ? 2 : 1)) {
                box.dropping_low_surrogate = IS_HIGH_SURROGATE(character);
                return refuse();
            }
            break;
        }
        case WM_KEYDOWN:
            // Shift+Insert: wine's edit pastes without sending itself WM_PASTE.
            if (wparam == VK_INSERT && GetKeyState(VK_SHIFT) < 0 && GetKeyState(VK_CONTROL) >= 0) {
                if (const std::ptrdiff_t pasted = PastedLength(edit);
                    pasted >= 0 && !Fits(edit, static_cast<std::size_t>(pasted))) {
                    return refuse();
                }
            }
            break;
        case WM_PASTE:
            if (const std::ptrdiff_t pasted = PastedLength(edit);
                pasted >= 0 && !Fits(edit, static_cast<std::size_t>(pasted))) {
                return refuse();
            }
            break;
        case WM_SETTEXT: {
            const auto* text = reinterpret_cast<const wchar_t*>(lparam);
            if (text != nullptr && !korvella::form::TraitBoxTakes(
                                       0, 0, wcsnlen(text, korvella::form::kTraitBoxLimit + 1))) {
                box.refused();
                return FALSE;
            }
            break;
        }
        case EM_REPLACESEL: {
            const auto* text = reinterpret_cast<const wchar_t*>(lparam);
            if (text != nullptr && !Fits(edit, wcsnlen(text, korvella::form::kTraitBoxLimit + 1))) {
                return refuse();
            }
            break;
        }
        case WM_IME_COMPOSITION:
            // The edit takes an input method's result string whole; refused whole here.
            if (lparam & GCS_RESULTSTR) {
                if (const HIMC context = ImmGetContext(edit)) {
                    const LONG bytes = ImmGetCompositionStringW(context, GCS_RESULTSTR, nullptr, 0);
                    const bool fits =
                        bytes <= 0 || Fits(edit, static_cast<std::size_t>(bytes) / sizeof(wchar_t));
                    if (!fits) {
                        ImmNotifyIME(context, NI_COMPOSITIONSTR, CPS_CANCEL, 0);
                    }
                    ImmReleaseContext(edit, context);
                    if (!fits) {
                        return refuse();
                    }
                }
            }
            break;
        case kChanged: {
            const int length = GetWindowTextLengthW(edit);
            if (korvella::form::TraitBoxTakes(0, 0, static_cast<std::size_t>(length))) {
                box.kept.resize(static_cast<std::size_t>(length) + 1);
                box.kept.resize(static_cast<std::size_t>(
                    GetWindowTextW(edit, box.kept.data(), static_cast<int>(box.kept.size()))));
                return 0;
            }
            SetWindowTextW(edit, box.kept.c_str());
            SendMessageW(edit, EM_SETSEL, box.kept.size(), static_cast<LPARAM>(box.kept.size()));
            return refuse();
        }
        case WM_NCDESTROY:
            RemoveWindowSubclass(edit, TraitBoxProc, kSubclass);
            delete &box;
            break;
        default:
            break;
    }
    return DefSubclassProc(edit, message, wparam, lparam);
}

}  // namespace

void TraitBoxChanged(HWND edit) {
    SendMessageW(edit, kChanged, 0, 0);
}

void MakeTraitBox(HWND edit, std::function<void()> refused) {
    // The edit's own limit, 32,767 characters until told otherwise, would cut a longer text
    // short without a word: raised out of the way, the limit is kept above.
    SendMessageW(edit, EM_SETLIMITTEXT, 0x7FFFFFFE, 0);
    auto box = std::make_unique<TraitBox>(TraitBox{std::move(refused), {}, false});
    if (SetWindowSubclass(edit, TraitBoxProc, kSubclass, reinterpret_cast<DWORD_PTR>(box.get()))) {
        box.release();
    }
}
