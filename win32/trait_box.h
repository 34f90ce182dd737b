#pragma once

#include <windows.h>

#include <functional>

// Makes the edit control `edit` the trait box: it holds at most form::kTraitBoxLimit characters,
// and anything that would make its text longer is refused whole, before the edit takes any of
// it, by every way text gets in: typing, pasting (Ctrl+V, Shift+Insert, the context menu),
// WM_SETTEXT and EM_REPLACESEL from other programs, and an input method. `refused` is called
// after each refusal. What fits is handed on untouched, so the edit's own handling (undo,
// caret, selection) stays what users know.
void MakeTraitBox(HWND edit, std::function<void()> refused);

// To be called on the trait box's EN_CHANGE. Text that got past every check above (a paste
// from the context menu of an edit that takes it without WM_PASTE, say) is taken back whole,
// to the last text within the limit, as a refusal.
void TraitBoxChanged(HWND edit);
