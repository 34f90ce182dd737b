#pragma once

#include <windows.h>

#include <string>

// Tells screen readers that the result box `box` shows a new result (a value change, also when
// the text is the same as before), and asks them to say `words` through UI Automation where
// Windows has its notifications (Windows 10 1709 and later; looked up at run time).
void AnnounceResult(HWND box, const std::wstring& words);

// Asks screen readers to say the failure tip's `words`, which `tip` shows, at once.
void AnnounceFailure(HWND tip, const std::wstring& words);
