/*
 * Replaces a line edit's selection with the number at a point, or leaves it alone where
 * WholeNumberAt finds none.
 */
#include "whole_number.h"

#include <QLineEdit>

#include <cstddef>
#include <optional>
#include <string_view>

#include "rules.h"

void SelectWholeNumber(QLineEdit* box, const QPoint& at) {
    const QString text = box->text();
    // The view borrows the characters of `text`, which therefore stays a named local.
    const std::optional<korvella::form::Span> number = korvella::form::WholeNumberAt(
        std::u16string_view(QStringView(text).utf16(), std::size_t(text.size())),
        std::size_t(box->cursorPositionAt(at)),
        [](char16_t c) { return QChar(c).isLetterOrNumber(); });
    if (!number) {
        return;
    }
    box->setSelection(int(number->start), int(number->length));
}
