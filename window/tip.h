#pragma once

#include <QLabel>

// The window's failure tip, drawn as the style draws tool tips. Unlike QToolTip's, which places
// itself a cursor's height below a point and then can be moved only where the program places
// its windows (not on Wayland, where the compositor places a popup from what it was asked when
// shown), it takes its place before it shows: the place it is given is where it appears,
// whatever the platform and the cursor's size. It hides at the next key, click, wheel turn or
// change of focus or of the active window, as tool tips do, and when its window moves or is
// resized.
class Tip : public QLabel {
    Q_OBJECT

public:
    explicit Tip(QWidget* window);

    // Shows `text` in the gap between `upper` and `lower`, where the form puts the tip
    // (form::TipPlace): from the lower one's left edge, on the screen and clear of the pointer.
    void ShowBetween(const QString& text, const QWidget* upper, const QWidget* lower);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // On Wayland Qt 6.4 may abort the program when it hides a window whose frame it is still
    // waiting on (AfterFrame).
    void HideAfterFrame();
};
