#include "trait_box.h"

#include <commctrl.h>
#include <imm.h>

#include <cwchar>
#include <memory>
#include <optional>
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

// The clipboard's text as the trait box takes it: whole, each line break (CR LF, CR or LF) a
// blank, as the Qt window's line edit takes it; a single-line edit would keep only what comes
// before the first break, and empty itself at a text that starts with one. Read no further
// than one character past the limit, which is enough to refuse it. None when the clipboard
// holds no text.
std::optional<std::wstring> PastedText(HWND edit) {
    if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !OpenClipboard(edit)) {
        return std::nullopt;
    }
    std::optional<std::wstring> pasted;
    if (const HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* text = static_cast<const wchar_t*>(GlobalLock(data))) {
            const std::size_t room = GlobalSize(data) / sizeof(wchar_t);
            const std::size_t most = static_cast<std::size_t>(korvella::form::kTraitBoxLimit) + 1;
            pasted.emplace();
            for (std::size_t at = 0; at < room && pasted->size() < most && text[at] != L'\0';
                 ++at) {
                if (text[at] == L'\r' && at + 1 < room && text[at + 1] == L'\n') {
                    ++at;
                }
                pasted->push_back(text[at] == L'\r' || text[at] == L'\n' ? L' ' : text[at]);
            }
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return pasted;
}

// A paste by any way, done here rather than by the edit: the clipboard's text whole in place
// of the selection, as one step the edit can undo; or refused whole, past the limit.
LRESULT Paste(HWND edit, TraitBox& box) {
    if (GetWindowLongW(edit, GWL_STYLE) & ES_READONLY) {
        return 0;
    }
    const std::optional<std::wstring> pasted = PastedText(edit);
    if (!pasted) {
        return 0;
    }
    if (!Fits(edit, pasted->size())) {
        box.refused();
        return 0;
    }
    DefSubclassProc(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(pasted->c_str()));
    return 0;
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
                return Paste(edit, box);
            }
            break;
        case WM_PASTE:
            return Paste(edit, box);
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
