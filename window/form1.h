#pragma once

#include <QWidget>

#include <functional>
#include <optional>

#include "fixed_frame.h"
#include "random_source.h"

class Announcement;
class QLabel;
class QLineEdit;
class QPushButton;
class Tip;
class TraitBox;

// The program's one window: a trait box, a "Roll It" button and a result box. A plain
// QWidget rather than a QDialog, so that Enter and Escape press nothing.
class Form1 : public QWidget {
    Q_OBJECT

public:
    explicit Form1(QWidget* parent = nullptr);

    // Rolls X dice and shows the net successes in the result box.
    void DRoll(const qint16& X);

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    void Command1_Click();
    void ShowFailure(const QString& hint);
    void KeepFrameOnScreen();
    void Landed();
    void RefuseState(Qt::WindowState state);
    void MapAfresh();
    void AfterFrames(std::function<void()> step);

    // First, so that its question to the X server is answered while the controls are made.
    FixedFrame fixedFrame_;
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
    // Until the window manager has framed the window and said where it put it, its frame's size
    // is not known.
    bool framed_ = false;
    bool configured_ = false;
    bool remapping_ = false;  // on Wayland, waiting to be mapped afresh
    bool closing_ = false;    // on Wayland, closing once Qt is done with its frames
    QPoint place_;            // the client area's place while the window has its own size
    std::optional<QPoint> screenPlace_;  // on X11, where the window returns to (ScreenPlace)

    // On X11, the way back from a forced change (see Landed()).
    struct Return {
        bool underway = false;          // forced out of its size, not yet back at its place
        bool throughState = false;      // full screen or maximized on the way
        std::optional<QPoint> request;  // the place last asked for
        std::optional<QPoint> from;     // where the window was when it asked at its own size
        bool corrected = false;         // asked again, corrected by what the first answer showed
    } return_;
    std::optional<int> homeBorder_;  // the border the window had at its place
    // Where the window manager puts the window, less the place asked for: learned from an answer
    // to a request that nothing else can have moved the window after.
    QPoint shift_;
};
