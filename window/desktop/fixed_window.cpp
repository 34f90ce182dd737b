#include "fixed_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QPointer>
#include <QResizeEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <utility>

#include "after_frame.h"
#include "beside_others.h"
#include "own_geometry.h"
#include "platform.h"
#include "room_for_windows.h"
#include "rules.h"

namespace {

// The states for which the window manager or compositor gives a window a size of its own.
constexpr Qt::WindowStates kSized = Qt::WindowMaximized | Qt::WindowFullScreen;

}  // namespace

// A native event filter takes itself off the application when it is destroyed.
FixedWindow::FixedWindow(QWidget* window) : QObject(window), window_(window) {
    window->installEventFilter(this);
    QCoreApplication::instance()->installNativeEventFilter(this);
}

// The window's own handlers draw and lay out nothing that these depend on, so each is done
// before the window handles the event; a close is held back by refusing the event.
bool FixedWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched != window_) {
        return false;
    }
    switch (event->type()) {
        case QEvent::Show:
            Shown();
            break;
        case QEvent::Paint:
            Painted();
            break;
        case QEvent::Move:
            Moved();
            break;
        case QEvent::Resize:
            Resized(static_cast<QResizeEvent*>(event)->size());
            break;
        case QEvent::WindowStateChange:
            StateChanged();
            break;
        case QEvent::Close:
            if (!Closing()) {
                event->ignore();
                return true;
            }
            break;
        default:
            break;
    }
    return false;
}

void FixedWindow::Shown() {
    // Before the window is mapped, so the window manager reads these hints when it frames it.
    fixedFrame_.AskFor(window_);
    if (CurrentPlatform() == Platform::Wayland) {
        connect(window_->windowHandle(), &QWindow::windowStateChanged, this,
                &FixedWindow::RefuseState, Qt::UniqueConnection);
    }
    // A second instance opens beside the first, where the first always opens at the layout's.
    if (const std::optional<QPoint> beside = PlaceBesideOthers(window_)) {
        window_->move(*beside);
    }
    // Nothing moves the window onto the screen yet (Painted): its frame's size is not known
    // until the window manager has framed it, and the layout's place is the frame's, which Qt
    // hands the window manager as such (north-west gravity). Any move of the window itself, as
    // Qt 6.4's X11 plugin has it, makes every later place, the layout's as well, the
    // client area's (static gravity): the frame would land a title bar's height higher and a
    // border's width further left.
    place_ = window_->geometry().topLeft();
    screenPlace_ = ScreenPlace(window_);
    homeBorder_ = RootBorder(window_);
}

// The first paint comes once the window manager has framed and mapped the window. Qt may still
// hold the frame's size it read before then (none), and reads it afresh only after the next
// ConfigureNotify, which the window manager need not send: it is asked for one, and the frame is
// fitted again once Qt has handled it. A window left on the root has no frame to read beyond the
// border, which the window manager gave it with a ConfigureNotify before mapping it; and even a
// request that changes nothing is a place to answer there: bspwm 0.9.12 answers it by moving the
// window a border's width up and to the left of the place it keeps for it, and puts it back only
// when it next lays out the desktop (a second window mapped, a change of focus). So none is asked
// for there.
void FixedWindow::Painted() {
    if (!framed_) {
        framed_ = true;
        KeepFrameOnScreen();
        screenPlace_ = ScreenPlace(window_);
        homeBorder_ = RootBorder(window_);
        if (homeBorder_) {
            // Nothing to wait for: a window manager's later word, in the middle of a forced
            // change, must not move the window.
            configured_ = true;
        } else {
            AskWhereTheFrameIs(window_);
        }
    }
}

bool FixedWindow::nativeEventFilter(const QByteArray& eventType, void* message,
                                    qintptr* /*result*/) {
    if (!configured_ && IsWindowManagerConfigure(window_, eventType, message)) {
        configured_ = true;
        // Once Qt has read the frame's size from it.
        QMetaObject::invokeMethod(this, &FixedWindow::KeepFrameOnScreen, Qt::QueuedConnection);
    }
    return false;
}

void FixedWindow::Moved() {
    if (window_->size() == window_->minimumSize()) {
        Landed();
    }
}

// Each time the window shows at its own size. Where nothing forced it about, where it is now is
// its place. After a forced change it asks for its place back; how the window manager reads
// that place is not known beforehand: the X server takes it for the border's outer corner,
// ICCCM for the client area's, and bspwm's answers differ between its releases. So where an answer
// leaves the window off its place, it asks once more, corrected by what it has seen, and corrects
// every later request the same way from the start. Only an answer that nothing else can have come
// between teaches it: not one to a request made while the window was full screen or maximized, from
// which the window manager returns it on its own as well. A window manager that still leaves the
// window elsewhere has the last word. One may also answer a request at one place and keep another
// for the window, where it puts it when it next lays out the desktop: bspwm 0.9.12 shows a window a
// border's width up and to the left of the place it was asked for, and keeps that place. So the
// window is back at its place at once, and where the window manager later moves it, unasked, to the
// place asked for, that is no new place of its own: the next forced change brings it back to the
// old one, and it does not creep.
void FixedWindow::Landed() {
    const std::optional<QPoint> now = ScreenPlace(window_);
    if (!return_.underway && now && asked_ && (*now == *asked_ || now == screenPlace_)) {
        // At its place, or where the window manager has put it, unasked, where it last asked
        // to go: not a new place.
        return;
    }
    asked_.reset();
    if (!return_.underway || !now || !screenPlace_ || !homeBorder_) {
        place_ = window_->geometry().topLeft();
        screenPlace_ = now;
        homeBorder_ = RootBorder(window_);
        return;
    }
    if (*now == *screenPlace_) {
        if (return_.request && *return_.request != *now) {
            asked_ = return_.request;
        }
        return_ = {};
        return;
    }
    const auto ask = [this, &now] {
        return_.request = *screenPlace_ - shift_;
        return_.from = now;
        AskForOwnGeometry(window_, return_.request);
    };
    if (!return_.request) {
        // Back from a state the window manager returned it from by itself, elsewhere.
        return_.throughState = false;
        ask();
    } else if (return_.from && *now == *return_.from) {
        // Not answered yet.
    } else if (return_.throughState) {
        // Not an answer to go by.
    } else if (!return_.corrected) {
        shift_ = *now - *return_.request;
        return_.corrected = true;
        ask();
    } else {
        return_ = {};
        place_ = window_->geometry().topLeft();
        screenPlace_ = now;
        homeBorder_ = RootBorder(window_);
    }
}

// Keeps the layout's place where the whole frame fits on the available screen; otherwise moves
// it just enough that it does, its title bar first where the screen is smaller than the frame.
void FixedWindow::KeepFrameOnScreen() {
    const QRect room = RoomForWindows(window_->screen());
    // The window's own frame, which Qt reads afresh after each ConfigureNotify; the widget keeps
    // the one it read first.
    QWindow* const window = window_->windowHandle();
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    const auto of = [](const QRect& rect) {
        return korvella::form::Rect{rect.x(), rect.y(), rect.width(), rect.height()};
    };
    const korvella::form::Point onRoom = korvella::form::OntoArea(of(frame), of(room));
    if (onRoom != korvella::form::Point{frame.x(), frame.y()}) {
        const korvella::form::Point placed = korvella::form::PlaceOf(of(client), of(frame), onRoom);
        window->setPosition(placed.x, placed.y);
    }
}

// Window managers and other programs can still maximize the window, make it full screen or
// resize it. It asks for its own size and place back, once for each change, and takes what it is
// given: a tiling window manager insists on its tile, and the window then fills it, with the
// layout in its corner and the rest in the window's background. On Wayland, though, a size the
// compositor gives for a state that the window is in, or has asked for, binds every frame until
// the window leaves that state (RefuseState); Qt 6.11 delivers that size before the state.
void FixedWindow::Resized(const QSize& size) {
    QWindow* const handle = window_->windowHandle();
    const bool bound =
        CurrentPlatform() == Platform::Wayland && handle && (handle->windowStates() & kSized);
    if (size == window_->minimumSize()) {
        Landed();
        return;
    }
    if (bound) {
        return;
    }
    // A window manager that frames the window reads the client area's place from a request, as
    // Qt asks for it, and is asked for it only where the window has moved.
    std::optional<QPoint> request;
    if (!homeBorder_) {
        if (screenPlace_ != ScreenPlace(window_)) {
            request = screenPlace_;
        }
    } else if (size == window_->screen()->geometry().size() ||
               (RootBorder(window_) != homeBorder_ && SizedByState(window_))) {
        // Full screen, on the way there or back: the window manager returns the window from it
        // by itself, and reads a request made meanwhile by the border the window has then,
        // which it takes away there (bspwm). The window asks from its own size again.
        return_ = {};
        return_.underway = true;
        return;
    } else {
        // Another border with no state to come back from is the window manager's new border
        // (bspc config border_width), though no landing saw it: under load Qt folds a window's
        // ConfigureNotify events waiting together into the last, here the forced change's.
        // The window's place, the border's outer corner, stays.
        homeBorder_ = RootBorder(window_);
        if (screenPlace_) {
            request = *screenPlace_ - shift_;
        }
    }
    if (AskForOwnGeometry(window_, request)) {
        const bool throughState = return_.throughState;
        return_ = {};
        return_.underway = true;
        return_.throughState = throughState || (window_->windowState() & kSized);
        return_.request = request;
    } else {
        // Back where it was, too: full screen moved it to the corner.
        window_->setGeometry(QRect(place_, window_->minimumSize()));
    }
}

// Off Wayland, when the window manager or another program maximizes the window or makes it full
// screen, it asks to be back in the normal state, and Resized() takes its size back.
void FixedWindow::StateChanged() {
    if ((window_->windowState() & kSized) && CurrentPlatform() != Platform::Wayland) {
        // The window manager may return the window from the state after the window is back at
        // its own size, and elsewhere: a forced change too, answered from there.
        return_ = {};
        return_.underway = true;
        return_.throughState = true;
        window_->setWindowState(window_->windowState() & ~kSized);
    }
}

// On Wayland a state is refused by mapping the window afresh, in the normal state, from the moment
// it is asked for: Qt's own title bar sets it on the QWindow, which says so at once (a state the
// compositor sets of its own accord is known once Qt has acknowledged it). Once the window has
// acknowledged a maximized state, each frame it shows must have the size the compositor gave it
// until the compositor configures it out of that state, which Weston does only after a frame in the
// state; Qt 6.4's Wayland plugin keeps a fixed-size window at its own size, so its next frame would
// cost the program its connection. Qt may acknowledge the compositor's answer and repaint before it
// says the state has changed, so the window draws nothing more from the moment the state is asked
// for until it is mapped afresh. A minimized window has no way back from within it: a compositor
// without a task list, Weston's, never shows it again.
void FixedWindow::RefuseState(Qt::WindowState state) {
    if (state == Qt::WindowMinimized || kSized.testFlag(state)) {
        window_->setUpdatesEnabled(false);
        // Once the title bar's click has been handled.
        QMetaObject::invokeMethod(this, &FixedWindow::MapAfresh, Qt::QueuedConnection);
    }
}

// A new surface in the normal state and the window's own size, made once Qt is done with the
// old one's frames. Qt's title bar sets states on the QWindow alone, and a surface made for a
// QWindow still minimized or maximized would ask for that state again; the compositor's answer
// to the old one may set the state once more while the window waits.
void FixedWindow::MapAfresh() {
    QWindow* window = window_->windowHandle();
    const auto normal = [window] {
        window->setWindowStates(window->windowStates() & ~(Qt::WindowMinimized | kSized));
    };
    normal();
    if (remapping_) {
        return;
    }
    remapping_ = true;
    AfterFrames([this, normal] {
        remapping_ = false;
        normal();
        window_->hide();
        window_->resize(window_->minimumSize());
        window_->setUpdatesEnabled(true);
        window_->show();
    });
}

// On Wayland the window closes, as it is mapped afresh, once Qt is done with its frames: the
// close asked for is held back, and asked for again then.
bool FixedWindow::Closing() {
    QWindow* const handle = window_->windowHandle();
    if (CurrentPlatform() != Platform::Wayland || closing_ || !handle || !handle->isExposed()) {
        return true;
    }
    AfterFrames([this] {
        closing_ = true;
        window_->close();
        closing_ = false;
    });
    return false;
}

// Runs `step`, which hides the window, once Qt is done with the frames of the window's popups
// and then of the window (AfterFrame): each popup is hidden first, as Qt hides a window's popups
// with it.
void FixedWindow::AfterFrames(std::function<void()> step) {
    for (QWidget* child : window_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow() && child->isVisible()) {
            AfterFrame(child,
                       [this, popup = QPointer<QWidget>(child), step = std::move(step)]() mutable {
                           if (popup) {
                               popup->hide();
                           }
                           AfterFrames(std::move(step));
                       });
            return;
        }
    }
    AfterFrame(window_, std::move(step));
}
