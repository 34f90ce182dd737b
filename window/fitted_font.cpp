#include "fitted_font.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>

#include <algorithm>
#include <limits>

#include "rules.h"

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

// QLineEdit's own margin within its text room, two pixels either side: Qt has no public way
// to ask for it (QLineEditPrivate::horizontalMargin, 2 in Qt 6.4 to 6.8); the window tests
// find every text whole in its box, so a change of it shows there.
Shown ShownIn(const korvella::form::MustFit& text, const QWidget* control) {
    namespace form = korvella::form;
    constexpr int kBoxMargin = 2;
    const QString shown = QString::fromUtf8(text.text.data(), qsizetype(text.text.size()));
    // Qt's device-independent pixel is the form's at 96 dpi.
    form::Size room{};
    switch (text.control->kind) {
        case form::Kind::Label:
            room = form::RoomOf(text, 96, std::nullopt, 0);
            break;
        case form::Kind::TextBox: {
            const QRect line = TextRoom(static_cast<const QLineEdit*>(control));
            room = form::RoomOf(text, 96, form::Size{line.width(), line.height()}, kBoxMargin);
            break;
        }
        case form::Kind::PushButton: {
            const QRect contents = TextRoom(static_cast<const QPushButton*>(control));
            room = form::RoomOf(text, 96, form::Size{contents.width(), contents.height()}, 0);
            break;
        }
    }
    return {shown, QSizeF(room.width, room.height)};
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
