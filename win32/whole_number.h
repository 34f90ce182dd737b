#pragma once

#include <windows.h>

// Makes a double-click in the edit control `box` select the whole number there, its sign with
// it, as the form has it (form::WholeNumberAt): the edit's own word ends only at blanks, and
// takes "x-2" or "4-2" whole.
void SelectWholeNumbers(HWND box);
