#pragma once

#include <functional>

class QWidget;

// Runs `step` once Qt is done with the frames that `window` has drawn on Wayland: at once
// elsewhere, and while the window is not shown.
//
// For a race in Qt's Wayland plugin that shows with 6.4; kept with 6.8, which passes the suite with
// it, as a race seen now and then cannot be seen gone: Qt 6.4 destroys a window's pending frame
// callback when it hides the window, with no lock, while a thread of its own may be handling the
// compositor's answer to that callback and destroying it too; libwayland then aborts the program.
// So the window draws nothing more, and `step`, which may hide it, runs once Qt can deliver an
// update request with no frame callback pending; or once Qt gives up waiting on the compositor and
// takes the window as hidden, as when the compositor has minimized it. Steps asked for while one
// waits run in turn. Should a Qt stop sending those events, `step` would never run: the Wayland
// window tests close and remap the window through it.
void AfterFrame(QWidget* window, std::function<void()> step);
