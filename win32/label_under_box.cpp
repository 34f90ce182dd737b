/*
 * Subclasses a label so that its painting leaves out the rectangle of the box lying over it.
 */
#include "label_under_box.h"

#include <commctrl.h>

namespace {

constexpr UINT_PTR kLabelSubclass = 3;

LRESULT CALLBACK LabelProc(HWND label, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                           DWORD_PTR data) {
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT paint;
            const HDC dc = BeginPaint(label, &paint);
            RECT box;
            GetWindowRect(reinterpret_cast<HWND>(data), &box);
            // The box is measured again at each paint and turned from screen to label coordinates,
            // so the cut follows a box that has moved.
            MapWindowPoints(nullptr, label, reinterpret_cast<POINT*>(&box), 2);
            ExcludeClipRect(dc, box.left, box.top, box.right, box.bottom);
            // The control draws into this clipped DC; given WM_PAINT instead, it would begin a
            // paint of its own, without the cut.
            DefSubclassProc(label, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
            EndPaint(label, &paint);
            return 0;
        }
        case WM_NCDESTROY:
            RemoveWindowSubclass(label, LabelProc, kLabelSubclass);
            break;
        default:
            break;
    }
    return DefSubclassProc(label, message, wparam, lparam);
}

}  // namespace

void PutUnderBox(HWND label, HWND box) {
    SetWindowSubclass(label, LabelProc, kLabelSubclass, reinterpret_cast<DWORD_PTR>(box));
}
