#include "form1.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <string>
#include <string_view>
#include <vector>

#include "accessibility.h"
#include "clock.h"
#include "desktop/fixed_window.h"
#include "fitted_font.h"
#include "form.h"
#include "roll.h"
#include "rules.h"
#include "tip.h"
#include "trait_box.h"

namespace {

namespace form = korvella::form;

// The form reads as the program's frame, where a plain QWidget window reads as a filler.
void InstallFormInterface() {
    QAccessible::installFactory(ReadsAs<Form1, QAccessible::Window>);
}

QString Text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Qt's device-independent pixel is 1/96 inch, and high-DPI scaling keeps the window's physical
// size.
QRect Pixels(const form::Rect& twips) {
    const form::Rect pixels = form::ToPixels(twips);
    return {pixels.left, pixels.top, pixels.width, pixels.height};
}

template <typename Control>
Control* Place(QWidget* window, const form::Control& description) {
    auto* control = new Control(window);
    control->setObjectName(Text(description.name));
    control->setGeometry(Pixels(description.twips));
    if constexpr (requires { control->setText(QString()); }) {
        control->setText(Text(description.text));
    }
    return control;
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallFormInterface)

Form1::Form1(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      fixedWindow_(new FixedWindow(this)),
      Label1(Place<QLabel>(this, form::kLabel1)),
      Text1(Place<ResultBox>(this, form::kText1)),
      Text2(Place<TraitBox>(this, form::kText2)),
      Label2(Place<QLabel>(this, form::kLabel2)),
      Command1(Place<QPushButton>(this, form::kCommand1)),
      announcement_(new Announcement(this)),
      tip_(new Tip(this)) {
    setWindowTitle(Text(form::kCaption));
    const QRect frame = Pixels(form::kWindow);
    move(frame.topLeft());
    setFixedSize(frame.size());

    // Only the rolls write the result box, but the user may still select and copy from it.
    Text1->setReadOnly(form::kText1.locked);
    // The boxes lie above the labels; buddies name the boxes for screen readers.
    Label1->lower();
    Label2->lower();
    Label1->setBuddy(Text1);
    Label2->setBuddy(Text2);
    // Each text the form says must fit, in the room its control leaves it.
    const QWidget* const widgets[] = {Label1, Text1, Text2, Label2, Command1};
    static_assert(sizeof(widgets) / sizeof(widgets[0]) == form::kControls.size());
    std::vector<Shown> texts;
    texts.reserve(form::kMustFit.size());
    for (const form::MustFit& text : form::kMustFit) {
        texts.push_back(ShownIn(text, widgets[text.control - form::kControls.data()]));
    }
    setFont(FittedFont(font(), texts));

    connect(Command1, &QPushButton::clicked, this, &Form1::Command1_Click);
    connect(Text2, &TraitBox::refused, this, &Form1::ShowFailure);
}

void Form1::DRoll(const qint16& X) {
    korvella::DRoll(X, source_, korvella::SecondsSinceMidnight, [this](const std::string& text) {
        Text1->setText(QString::fromStdString(text));
        announcement_->Say(QString::fromStdString(form::ResultAnnouncement(text)));
    });
}

void Form1::Command1_Click() {
    const bool rolled = korvella::RollCommand([this] { return Text2->text().toStdString(); },
                                              [this](const qint16& X) { DRoll(X); });
    if (!rolled) {
        ShowFailure(Text(form::kNotATraitTip));
    }
}

void Form1::ShowFailure(const QString& hint) {
    QApplication::beep();
    // Between the boxes: over a box it would hide what it is about, over "Roll It" it would be
    // under the pointer that has just pressed it.
    tip_->ShowBetween(hint, Text1, Text2);
    announcement_->Say(hint);
}
