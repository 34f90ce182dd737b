#include "form1.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <string>
#include <utility>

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

// The boxes lie over the right ends of their labels. Where the default font is too wide for
// the room a box leaves in front of it, the labels step down together to a size that fits.
// Text widths grow about in step with the size, so the first guess nearly always fits: every
// size tried loads a font, which start-up pays for.
void FitLabelsBeforeBuddies(std::initializer_list<QLabel*> labels) {
    const auto scaleToFit = [labels](const QFont& font) {
        const QFontMetricsF metrics(font);
        qreal scale = 1;
        for (const QLabel* label : labels) {
            const qreal room = label->buddy()->x() - label->x();
            scale = std::min(scale, room / metrics.horizontalAdvance(label->text()));
        }
        return scale;
    };
    QFont font = (*labels.begin())->font();
    const qreal scale = scaleToFit(font);
    if (scale >= 1 || font.pointSizeF() <= 0) {
        return;
    }
    font.setPointSizeF(std::floor(font.pointSizeF() * scale * 2) / 2);
    while (scaleToFit(font) < 1 && font.pointSizeF() > 6) {
        font.setPointSizeF(font.pointSizeF() - 0.5);
    }
    for (QLabel* label : labels) {
        label->setFont(font);
    }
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
    FitLabelsBeforeBuddies({Label1, Label2});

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
        // Qt puts a tip a cursor's height below the point it is given. Aim it at the gap above
        // the trait box: below the box it would cover "Roll It", and a tip that appears under
        // the pointer is hidden again at once.
        QToolTip::showText(Text2->mapToGlobal(QPoint(0, -2 * Text2->height())), hint, Text2);
        announcement_->Say(hint);
    }
}
