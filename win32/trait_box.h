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
