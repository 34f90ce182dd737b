#include "form1.h"

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "accessibility.h"
#include "clock.h"
#include "roll.h"

namespace {

// The layout is kept in twips. Qt's device-independent pixel is 1/96 inch, so 15 twips make
// one, and high-DPI scaling keeps the window's physical size.
constexpr int kTwipsPerPixel = 15;

QRect FromTwips(int left, int top, int width, int height) {
    return {left / kTwipsPerPixel, top / kTwipsPerPixel, width / kTwipsPerPixel,
            height / kTwipsPerPixel};
}

template <typename Control, typename... Args>
Control* Place(QWidget* form, const char* name, const QRect& geometry, Args&&... args) {
    auto* control = new Control(std::forward<Args>(args)..., form);
    control->setObjectName(QLatin1StringView(name));
    control->setGeometry(geometry);
    return control;
}

// A text the window must show whole, and the room its control leaves for it.
struct Shown {
    QString text;
    QSizeF room;
};

// The boxes lie over the right ends of their labels, so a label's text must end where its box
// begins.
Shown LabelText(const QLabel* label) {
    return {label->text(), QSizeF(label->buddy()->x() - label->x(), label->height())};
}

// The line a box draws its text in: the style's contents rect, less QLineEdit's own margin of
// two pixels either side (QLineEditPrivate::horizontalMargin) and one pixel for the caret.
// Text that does not fit this line scrolls, and with the caret at its end the start goes.
Shown BoxText(const QLineEdit* box, const QString& widest) {
    constexpr int kMargin = 2;
    QStyleOptionFrame option;
    option.initFrom(box);
    option.rect = box->contentsRect();
    option.lineWidth = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box);
    option.state |= QStyle::State_Sunken;
    const QRect contents = box->style()
                               ->subElementRect(QStyle::SE_LineEditContents, &option, box)
                               .marginsRemoved(box->textMargins());
    return {widest, QSizeF(contents.width() - 2 * kMargin - 1, contents.height())};
}

Shown ButtonText(const QPushButton* button) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    return {button->text(),
            button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).size()};
}

// How much smaller than `font` the texts must be to fit their rooms; 1 or more if they fit.
qreal ScaleToFit(const QFont& font, const std::vector<Shown>& texts) {
    const QFontMetricsF metrics(font);
    qreal scale = std::numeric_limits<qreal>::max();
    for (const Shown& shown : texts) {
        scale = std::min({scale, shown.room.width() / metrics.horizontalAdvance(shown.text),
                          shown.room.height() / metrics.height()});
    }
    return scale;
}

// One size for the whole window, so that labels, boxes and button match: the user's own where
// every text fits, else the largest half point below it that does. Widths and heights grow
// about in step with the size, so the first guess nearly always fits: every size tried loads a
// font, which start-up pays for.
QFont FittedFont(QFont font, const std::vector<Shown>& texts) {
    const qreal wanted = font.pointSizeF();
    const qreal scale = ScaleToFit(font, texts);
    if (scale >= 1 || wanted <= 0) {
        return font;
    }
    constexpr qreal kStep = 0.5;
    constexpr qreal kSmallest = 6;
    const auto fitsAt = [&font, &texts](qreal size) {
        font.setPointSizeF(size);
        return ScaleToFit(font, texts) >= 1;
    };
    qreal size = std::max(std::floor(wanted * scale / kStep) * kStep, kSmallest);
    if (fitsAt(size)) {
        // Fonts come in whole pixels, so the guess may leave half a point unused.
        while (size + kStep < wanted && fitsAt(size + kStep)) {
            size += kStep;
        }
    } else {
        while (size - kStep >= kSmallest) {
            size -= kStep;
            if (fitsAt(size)) {
                break;
            }
        }
    }
    font.setPointSizeF(size);
    return font;
}

}  // namespace

Form1::Form1(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      Label1(Place<QLabel>(this, "Label1", FromTwips(360, 120, 975, 255), tr("Successes:"))),
      Text1(Place<ResultBox>(this, "Text1", FromTwips(1320, 120, 1215, 285))),
      Text2(Place<QLineEdit>(this, "Text2", FromTwips(1320, 1200, 1215, 285))),
      Label2(Place<QLabel>(this, "Label2", FromTwips(360, 1200, 1215, 255), tr("Trait Value:"))),
      Command1(
          Place<QPushButton>(this, "Command1", FromTwips(120, 1800, 2895, 375), tr("Roll It"))),
      announcement_(new Announcement(this)) {
    setWindowTitle(tr("Korvella"));
    const QRect frame = FromTwips(1935, 1650, 3150, 2400);
    move(frame.topLeft());
    setFixedSize(frame.size());

    // Only the rolls write the result box, but the user may still select and copy from it.
    Text1->setReadOnly(true);
    for (QLineEdit* box : {Text1, Text2}) {
        box->setMaxLength(std::numeric_limits<int>::max());
    }
    // The boxes lie above the labels; buddies name the boxes for screen readers.
    Label1->lower();
    Label2->lower();
    Label1->setBuddy(Text1);
    Label2->setBuddy(Text2);
    // The widest texts a valid trait and its results take.
    setFont(FittedFont(
        font(), {LabelText(Label1), LabelText(Label2), BoxText(Text2, QStringLiteral("-32768")),
                 BoxText(Text1, QStringLiteral("-32767")), BoxText(Text1, QStringLiteral("65534")),
                 ButtonText(Command1)}));
    QToolTip::setFont(font());

    Command1->setAutoDefault(false);
    Command1->setDefault(false);
    connect(Command1, &QPushButton::clicked, this, &Form1::Command1_Click);
}

void Form1::DRoll(const qint16& X) {
    korvella::DRoll(X, source_, korvella::SecondsSinceMidnight, [this](const std::string& text) {
        Text1->setText(QString::fromStdString(text));
        announcement_->Say(Label1->text() + u' ' + Text1->text());
    });
}

void Form1::Command1_Click() {
    const bool rolled = korvella::RollCommand([this] { return Text2->text().toStdString(); },
                                              [this](const qint16& X) { DRoll(X); });
    if (!rolled) {
        const QString hint = tr("Type a whole number from -32768 to 32767.");
        QApplication::beep();
        // Qt puts a tip a cursor's height below the point it is given, and the cursor's size is
        // the desktop's. So the tip is aimed at the gap between the boxes and then placed there
        // by its own size: over a box it would hide what it is about, over "Roll It" it would be
        // under the pointer that has just pressed it. A tip that appears under the pointer is
        // hidden again at once, so where the pointer rests in the gap (Space pressed it), the
        // tip keeps to the side of the pointer with more room.
        QToolTip::showText(Text2->mapToGlobal(QPoint(0, -2 * Text2->height())), hint, Text2);
        const int gapTop = Text1->mapToGlobal(QPoint(0, Text1->height())).y();
        const QPoint boxTopLeft = Text2->mapToGlobal(QPoint(0, 0));
        const QRect desktop = screen()->availableGeometry();
        const QPoint pointer = QCursor::pos(screen());
        for (QWidget* tip : QApplication::topLevelWidgets()) {
            if (tip->isVisible() && tip->objectName() == QLatin1StringView("qtooltip_label")) {
                QRect placed(boxTopLeft.x(), (gapTop + boxTopLeft.y() - tip->height()) / 2,
                             tip->width(), tip->height());
                if (placed.contains(pointer)) {
                    if (pointer.y() - gapTop > boxTopLeft.y() - pointer.y()) {
                        placed.moveBottom(pointer.y() - 1);
                    } else {
                        placed.moveTop(pointer.y() + 1);
                    }
                }
                placed.moveRight(std::min(placed.right(), desktop.right()));
                placed.moveLeft(std::max(placed.left(), desktop.left()));
                placed.moveBottom(std::min(placed.bottom(), desktop.bottom()));
                placed.moveTop(std::max(placed.top(), desktop.top()));
                tip->move(placed.topLeft());
            }
        }
        announcement_->Say(hint);
    }
}
