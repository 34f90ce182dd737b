#pragma once

#include <windows.h>

class Tip;

// Handles the thread's messages until the window `window` closes, and returns the exit code.
// The window's keys are a dialog box's (IsDialogMessage: Tab, the arrows, Space on a button),
// except that Enter and Escape press nothing and close nothing. A key, a click or a wheel takes
// the failure tip `tip` down first.
int RunMessageLoop(HWND window, Tip& tip);

// For each of the window's controls that take the focus: the failure tip goes at every change of
// focus, and "Roll It" never becomes the default button, which IsDialogMessage would make of it
// on taking the focus (Enter would press it).
void WatchFocus(HWND control, Tip& tip);
