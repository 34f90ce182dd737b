#pragma once

// What the window's test suites share: typing into a box as a user does, and the rooms the
// style gives the controls' texts (TextRoom, from the window's own fitted_font.h, which fits
// the window's font to them).

#include <QLineEdit>
#include <QtTest>

#include "fitted_font.h"

// Types `text` into `box` in place of what it holds, as a user does: a click into it, Ctrl+A,
// Backspace and the keys; the box must then hold exactly `text`.
inline void TypeInto(QLineEdit* box, const QString& text) {
    QTest::mouseClick(box, Qt::LeftButton);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, text);
    QCOMPARE(box->text(), text);
}
