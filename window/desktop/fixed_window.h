#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPoint>

#include <functional>
#include <optional>

#include "fixed_frame.h"

class QWidget;

// Keeps a window of a fixed size fixed, whole and in its place on every desktop: X11 window
// managers, tiling ones among them, and Wayland compositors. It watches the window's events
// (an event filter) and the X server's (a native event filter), and acts in the window's place:
//
// - the frame's hints, before the window is mapped (FixedFrame);
// - a second instance opens beside the first (PlaceBesideOthers);
// - the whole frame on the screen's available area, once the frame's size is known;
// - its own size and place asked back after a window manager or another program resized or
//   moved it (AskForOwnGeometry), and a maximized or full-screen state refused;
// - on Wayland, a state refused by mapping the window afresh, and closing and hiding only once
//   Qt is done with the window's frames and its popups' (AfterFrame).
//
// Made first among the window's parts, so that its questions to the X server are answered
// while the window's controls are made. A child of the window, which it watches for as long as
// it lives.
class FixedWindow : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT

public:
    explicit FixedWindow(QWidget* window);

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Shown();
    void Painted();
    void Moved();
    void Landed();
    void Resized(const QSize& size);
    void StateChanged();
    bool Closing();
    void KeepFrameOnScreen();
    void RefuseState(Qt::WindowState state);
    void MapAfresh();
    void AfterFrames(std::function<void()> step);

    QWidget* const window_;
    FixedFrame fixedFrame_;
    // Until the window manager has framed the window and said where it put it, its frame's size
    // is not known.
    bool framed_ = false;
    bool configured_ = false;
    bool remapping_ = false;  // on Wayland, waiting to be mapped afresh
    bool closing_ = false;    // on Wayland, closing once Qt is done with its frames
    QPoint place_;            // the client area's place while the window has its own size
    std::optional<QPoint> screenPlace_;  // on X11, where the window returns to (ScreenPlace)
    std::optional<int> homeBorder_;      // the border it had there, where left on the root

    // On X11, the way back from a forced change (see Landed()).
    struct Return {
        bool underway = false;          // forced out of its size, not yet back at its place
        bool throughState = false;      // full screen or maximized on the way
        std::optional<QPoint> request;  // the place last asked for
        std::optional<QPoint> from;     // where the window was when it asked at its own size
        bool corrected = false;         // asked again, corrected by what the first answer showed
    } return_;
    // Where the window manager puts the window, less the place asked for: learned from an answer
    // to a request that nothing else can have moved the window after.
    QPoint shift_;
    // The place last asked for where the window landed elsewhere, which the window manager may
    // still move it to (see Landed()).
    std::optional<QPoint> asked_;
};
