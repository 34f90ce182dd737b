#pragma once

#include <QWidget>

#include "random_source.h"

class Announcement;
class FixedWindow;
class QLabel;
class QLineEdit;
class QPushButton;
class Tip;
class TraitBox;

// The program's one window: a trait box, a "Roll It" button and a result box, as the form's
// description lays them out. A plain QWidget rather than a QDialog, so that Enter and Escape
// press nothing. What each desktop needs to keep it fixed, whole and in its place is a part of
// its own (FixedWindow).
class Form1 : public QWidget {
    Q_OBJECT

public:
    explicit Form1(QWidget* parent = nullptr);

    // Rolls X dice and shows the net successes in the result box.
    void DRoll(const qint16& X);

private:
    void Command1_Click();
    void ShowFailure(const QString& hint);

    // First, so that its questions to the X server are answered while the controls are made.
    [[maybe_unused]] FixedWindow* const fixedWindow_;
    // In the order of creation, which is also the tab order.
    QLabel* const Label1;
    QLineEdit* const Text1;
    TraitBox* const Text2;
    QLabel* const Label2;
    QPushButton* const Command1;
    // Speaks each result and each rejection to screen readers.
    Announcement* const announcement_;
    // Says what the trait box takes, after a text that rolls nothing.
    Tip* const tip_;

    korvella::RandomSource source_;
};
