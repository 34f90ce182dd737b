#pragma once

#include <QPoint>
#include <QStringView>

#include <optional>

class QLineEdit;

// Where a whole number lies in a text: its first character and its length.
struct Span {
    qsizetype start = 0;
    qsizetype length = 0;
    friend bool operator==(const Span&, const Span&) = default;
};

// The whole number that the character at `at`, or the one before it, belongs to: a run of
// digits with the sign right before it, where that sign does not follow a letter or a digit.
// Nothing where neither character is a digit or a sign before one.
std::optional<Span> WholeNumberAt(QStringView text, qsizetype at);

// Widens what a double-click at `at` (in the box) has selected to the whole number there; the
// line edit puts it in the X11 selection when the button is released. Qt's line edit takes a
// word to be what the text's word boundaries enclose, which leaves out a number's sign: the
// user would copy "2" from "-2".
void SelectWholeNumber(QLineEdit* box, const QPoint& at);
