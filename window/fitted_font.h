#pragma once

#include <QFont>
#include <QRect>
#include <QSizeF>
#include <QString>

#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// A text the window must show whole, and the room its control leaves for it.
struct Shown {
    QString text;
    QSizeF room;
};

// The rooms the style gives a box's and a button's texts, as those controls lay them out.
QRect TextRoom(const QLineEdit* box);
QRect TextRoom(const QPushButton* button);

// A label's text must end where `box`, which lies over its right end, begins.
Shown LabelText(const QLabel* label, const QWidget* box);
// `widest` is the widest text the box must show.
Shown BoxText(const QLineEdit* box, const QString& widest);
Shown ButtonText(const QPushButton* button);

// `font` where every text fits its room, else at the largest size of the form's grid below it
// where all do (form::FittedSize).
QFont FittedFont(QFont font, const std::vector<Shown>& texts);
