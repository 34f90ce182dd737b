#include "fitted_font.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>

#include <algorithm>
#include <limits>

#include "rules.h"

Shown LabelText(const QLabel* label, const QWidget* box) {
    const int width = box != nullptr ? box->x() - label->x() : label->width();
    return {label->text(), QSizeF(width, label->height())};
}

QRect TextRoom(const QLineEdit* box) {
    QStyleOptionFrame option;
    option.initFrom(box);
    option.rect = box->contentsRect();
    option.lineWidth = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box);
    option.state |= QStyle::State_Sunken;
    return box->style()
        ->subElementRect(QStyle::SE_LineEditContents, &option, box)
        .marginsRemoved(box->textMargins());
}

QRect TextRoom(const QPushButton* button) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    return button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
}

// The line a box draws its text in: its text room, less QLineEdit's own margin of two pixels
// either side and one pixel for the caret. Text that does not fit this line scrolls, and with
// the caret at its end the start goes. Qt has no public way to ask for the margin
// (QLineEditPrivate::horizontalMargin, 2 in Qt 6.4 to 6.8); the window tests find every text
// whole in its box, so a change of it shows there.
Shown BoxText(const QLineEdit* box, const QString& widest) {
    constexpr int kMargin = 2;
    const QRect contents = TextRoom(box);
    return {widest, QSizeF(contents.width() - 2 * kMargin - 1, contents.height())};
}

Shown ButtonText(const QPushButton* button) {
    return {button->text(), TextRoom(button).size()};
}

// How much smaller than `font` the texts must be to fit their rooms; 1 or more if they fit.
namespace {

qreal ScaleToFit(const QFont& font, const std::vector<Shown>& texts) {
    const QFontMetricsF metrics(font);
    qreal scale = std::numeric_limits<qreal>::max();
    for (const Shown& shown : texts) {
        scale = std::min({scale, shown.room.width() / metrics.horizontalAdvance(shown.text),
                          shown.room.height() / metrics.height()});
    }
    return scale;
}

}  // namespace

// The form's size search (form::FittedSize), guessed from how much the texts overflow at the
// user's own size: widths and heights grow about in step with the size, so the first guess
// nearly always fits. Every size tried loads a font, which start-up pays for.
QFont FittedFont(QFont font, const std::vector<Shown>& texts) {
    const qreal wanted = font.pointSizeF();
    const qreal scale = ScaleToFit(font, texts);
    if (scale >= 1 || wanted <= 0) {
        return font;
    }
    const double size = korvella::form::FittedSize(
        wanted,
        [&font, &texts, wanted, scale](double size) {
            if (size == wanted) {
                return scale >= 1;
            }
            font.setPointSizeF(size);
            return ScaleToFit(font, texts) >= 1;
        },
        wanted * scale);
    font.setPointSizeF(size);
    return font;
}
