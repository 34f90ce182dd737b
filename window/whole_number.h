#pragma once

#include <QPoint>

class QLineEdit;

// Widens what a double-click at `at` (in the box) has selected to the whole number there, as
// the form has it (form::WholeNumberAt); the line edit puts it in the X11 selection when the
// button is released.
void SelectWholeNumber(QLineEdit* box, const QPoint& at);
