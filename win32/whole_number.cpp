/*
 * Lets the edit handle a double-click in its own way, then replaces its selection with the number
 * that the form's rule finds at the clicked character.
 */
#include "whole_number.h"

#include <commctrl.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "rules.h"
#include "text.h"

namespace {

constexpr UINT_PTR kSubclass = 4;

bool IsLetterOrNumber(char16_t c) {
    return IsCharAlphaNumericW(static_cast<wchar_t>(c)) != FALSE;
}

LRESULT CALLBACK WholeNumberProc(HWND box, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                                 DWORD_PTR) {
    switch (message) {
        case WM_LBUTTONDBLCLK: {
            // The edit selects its word first, and keeps the button's capture as it does.
            const LRESULT result = DefSubclassProc(box, message, wparam, lparam);
            // The click's lparam already holds client coordinates as EM_CHARFROMPOS wants them;
            // the low word of the answer is the character's index.
            const auto at =
                static_cast<std::size_t>(LOWORD(SendMessageW(box, EM_CHARFROMPOS, 0, lparam)));
            const std::wstring text = win32::TextOf(box);
            const std::u16string_view units(reinterpret_cast<const char16_t*>(text.data()),
                                            text.size());
            // Where the rule finds no number, the word the edit selected stays. EM_SETSEL takes an
            // end just past the last character: start 2 and length 3 give 2 to 5.
            if (const std::optional<korvella::form::Span> number =
                    korvella::form::WholeNumberAt(units, at, IsLetterOrNumber)) {
                SendMessageW(box, EM_SETSEL, number->start, number->start + number->length);
            }
            return result;
        }
        case WM_NCDESTROY:
            RemoveWindowSubclass(box, WholeNumberProc, kSubclass);
            break;
        default:
            break;
    }
    return DefSubclassProc(box, message, wparam, lparam);
}

}  // namespace

void SelectWholeNumbers(HWND box) {
    SetWindowSubclass(box, WholeNumberProc, kSubclass, 0);
}
