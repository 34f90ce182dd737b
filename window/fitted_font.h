#pragma once

#include <QFont>
#include <QRect>
#include <QSizeF>
#include <QString>

#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;

// A text the window must show whole, and the room its control leaves for it.
struct Shown {
    QString text;
    QSizeF room;
};

// The rooms the style gives a box's and a button's texts, as those controls lay them out.
QRect TextRoom(const QLineEdit* box);
QRect TextRoom(const QPushButton* button);

Shown LabelText(const QLabel* label);
// `widest` is the widest text the box must show.
Shown BoxText(const QLineEdit* box, const QString& widest);
Shown ButtonText(const QPushButton* button);

// `font` where every text fits its room, else the largest half point below it where all do.
QFont FittedFont(QFont font, const std::vector<Shown>& texts);
