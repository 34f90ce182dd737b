#pragma once

// What the window's test suites share: typing into a box as a user does, and the rooms the
// style gives the controls' texts (TextRoom, from the window's own fitted_font.h, which fits
// the window's font to them).

#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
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

// Opens `box`'s context menu as the menu key does, and returns it once it shows; null if it
// never does.
inline QMenu* OpenContextMenu(QLineEdit* box) {
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, box->rect().center(),
                              box->mapToGlobal(box->rect().center()));
    QApplication::sendEvent(box, &menuKey);
    const auto shown = [] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); };
    return QTest::qWaitFor(shown) ? shown() : nullptr;
}
