#pragma once

#include <QWidget>

#include "random_source.h"

class Announcement;
class QLabel;
class QLineEdit;
class QPushButton;

// The program's one window: a trait box, a "Roll It" button and a result box. A plain
// QWidget rather than a QDialog, so that Enter and Escape press nothing.
class Form1 : public QWidget {
    Q_OBJECT

public:
    explicit Form1(QWidget* parent = nullptr);

    // Rolls X dice and shows the net successes in the result box.
    void DRoll(const qint16& X);

private:
    void Command1_Click();

    // In the order of creation, which is also the tab order.
    QLabel* const Label1;
    QLineEdit* const Text1;
    QLineEdit* const Text2;
    QLabel* const Label2;
    QPushButton* const Command1;
    // Speaks each result and each rejection to screen readers.
    Announcement* const announcement_;

    korvella::RandomSource source_;
};
