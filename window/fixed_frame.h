#pragma once

class QWidget;

// Asks an X11 window manager for a frame that can be moved and closed, nothing else. Does
// nothing on other platforms.
void AskForAFixedFrame(QWidget* window);
