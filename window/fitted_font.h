#pragma once

#include <QFont>
#include <QRect>
#include <QSizeF>
#include <QString>

#include <vector>

class QLineEdit;
class QPushButton;
class QWidget;

namespace korvella::form {
struct MustFit;
}

// A text the window must show whole, and the room its control leaves for it.
struct Shown {
    QString text;
    QSizeF room;
};

// The rooms the style gives a box's and a button's texts, as those controls lay them out.
QRect TextRoom(const QLineEdit* box);
QRect TextRoom(const QPushButton* button);

// `text`, one the form says must fit (form::kMustFit), in the room the form gives it in
// `control` (form::RoomOf): for a box and a button from the style's own measure.
Shown ShownIn(const korvella::form::MustFit& text, const QWidget* control);

// `font` where every text fits its room, else at the largest size of the form's grid below it
// where all do (form::FittedSize).
QFont FittedFont(QFont font, const std::vector<Shown>& texts);
