/*
 * Runs the program's window until it closes.
 */
#include <windows.h>

#include <commctrl.h>

#include "form1.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
    const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX),
                                        ICC_STANDARD_CLASSES | ICC_BAR_CLASSES};
    // Comes before the form: Tip needs the tooltip class that ICC_BAR_CLASSES registers.
    InitCommonControlsEx(&controls);
    Form1 form(instance, show);
    return form.Run();
}
