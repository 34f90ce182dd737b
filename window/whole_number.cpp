/*
 * Finds the signed whole number at a text position and selects it in a line edit. The search
 * settles on a digit, widens over the digits both ways, then decides whether a sign belongs to
 * them.
 */
#include "whole_number.h"

#include <QLineEdit>

namespace {

bool IsDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

bool IsSign(QChar c) {
    return c == u'-' || c == u'+';
}

}  // namespace

std::optional<Span> WholeNumberAt(QStringView text, qsizetype at) {
    const auto startsNumber = [text](qsizetype i) {
        return IsDigit(text[i]) || (IsSign(text[i]) && i + 1 < text.size() && IsDigit(text[i + 1]));
    };
    qsizetype i = at;
    if (i >= text.size() || !startsNumber(i)) {
        // A caret position may lie just past the number: in "-2" position 2 is the end of the
        // text, so the character at 1 is used.
        if (i == 0 || i > text.size() || !startsNumber(i - 1)) {
            return std::nullopt;
        }
        --i;
    }
    if (IsSign(text[i])) {
        ++i;
    }
    qsizetype start = i;
    while (start > 0 && IsDigit(text[start - 1])) {
        --start;
    }
    qsizetype end = i;
    while (end < text.size() && IsDigit(text[end])) {
        ++end;
    }
    // "-2" gives start 0, length 2; in "3-2" the sign follows a digit, so only "2" is taken.
    if (start > 0 && IsSign(text[start - 1]) &&
        !(start > 1 && text[start - 2].isLetterOrNumber())) {
        --start;
    }
    return Span{start, end - start};
}

void SelectWholeNumber(QLineEdit* box, const QPoint& at) {
    const std::optional<Span> number = WholeNumberAt(box->text(), box->cursorPositionAt(at));
    if (!number) {
        return;
    }
    box->setSelection(number->start, number->length);
}
