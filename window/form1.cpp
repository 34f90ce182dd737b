#include "form1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

#include "accessibility.h"
#include "after_frame.h"
#include "beside_others.h"
#include "clock.h"
#include "fitted_font.h"
#include "form.h"
#include "own_geometry.h"
#include "roll.h"
#include "tip.h"
#include "trait_box.h"

namespace {

namespace form = korvella::form;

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

// The states for which the window manager or compositor gives a window a size of its own.
constexpr Qt::WindowStates kSized = Qt::WindowMaximized | Qt::WindowFullScreen;

// Qt draws the title bar there, and the compositor's word binds the window's frames.
bool OnWayland() {
    return QGuiApplication::platformName() == QLatin1StringView("wayland");
}

}  // namespace

Form1::Form1(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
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
    for (QLineEdit* box : std::initializer_list<QLineEdit*>{Text1, Text2}) {
        box->setMaxLength(std::numeric_limits<int>::max());
    }
    // The boxes lie above the labels; buddies name the boxes for screen readers.
    Label1->lower();
    Label2->lower();
    Label1->setBuddy(Text1);
    Label2->setBuddy(Text2);
    // The widest texts a valid trait and its results take.
    setFont(FittedFont(
        font(), {LabelText(Label1), LabelText(Label2), BoxText(Text2, Text(form::kWidestTrait)),
                 BoxText(Text1, Text(form::kWidestResults[0])),
                 BoxText(Text1, Text(form::kWidestResults[1])), ButtonText(Command1)}));

    Command1->setAutoDefault(false);
    Command1->setDefault(false);
    connect(Command1, &QPushButton::clicked, this, &Form1::Command1_Click);
    connect(Text2, &TraitBox::refused, this, &Form1::ShowFailure);
}

void Form1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Before the window is mapped, so the window manager reads these hints when it frames it.
    fixedFrame_.AskFor(this);
    if (OnWayland()) {
        connect(windowHandle(), &QWindow::windowStateChanged, this, &Form1::RefuseState,
                Qt::UniqueConnection);
    }
    // A second instance opens beside the first, where the first always opens at the layout's.
    if (const std::optional<QPoint> beside = PlaceBesideOthers(this)) {
        move(*beside);
    }
    KeepFrameOnScreen();
    place_ = geometry().topLeft();
    screenPlace_ = ScreenPlace(this);
    homeBorder_ = RootBorder(this);
}

// The first paint comes once the window manager has framed and mapped the window. Qt may still
// hold the frame's size it read before then (none), and reads it afresh only after the next
// ConfigureNotify, which the window manager need not send: it is asked for one, and the frame is
// fitted again once Qt has handled it.
void Form1::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    if (!framed_) {
        framed_ = true;
        KeepFrameOnScreen();
        screenPlace_ = ScreenPlace(this);
        homeBorder_ = RootBorder(this);
        AskWhereTheFrameIs(this);
    }
}

bool Form1::nativeEvent(const QByteArray& eventType, void* message, qintptr* result) {
    if (!configured_ && IsWindowManagerConfigure(eventType, message)) {
        configured_ = true;
        QMetaObject::invokeMethod(this, &Form1::KeepFrameOnScreen, Qt::QueuedConnection);
    }
    return QWidget::nativeEvent(eventType, message, result);
}

void Form1::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    if (size() == minimumSize()) {
        Landed();
    }
}

// Each time the window shows at its own size. Where nothing forced it about, where it is now is
// its place. After a forced change it asks for its place back; how the window manager reads
// that place is not known beforehand: the X server takes it for the border's outer corner,
// ICCCM for the client area's, and bspwm, for one, went from the first to the second between
// its releases. So where an answer leaves the window off its place, it asks once more, corrected
// by what it has seen, and corrects every later request the same way from the start. Only an
// answer that nothing else can have come between teaches it: not one to a request made while
// the window was full screen or maximized, from which the window manager returns it on its own
// as well. A window manager that still leaves the window elsewhere has the last word.
void Form1::Landed() {
    const std::optional<QPoint> now = ScreenPlace(this);
    if (!return_.underway || !now || !screenPlace_ || !homeBorder_) {
        place_ = geometry().topLeft();
        screenPlace_ = now;
        homeBorder_ = RootBorder(this);
        return;
    }
    if (*now == *screenPlace_) {
        return_ = {};
        return;
    }
    const auto ask = [this, &now] {
        return_.request = *screenPlace_ - shift_;
        return_.from = now;
        AskForOwnGeometry(this, return_.request);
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
        place_ = geometry().topLeft();
        screenPlace_ = now;
        homeBorder_ = RootBorder(this);
    }
}

// Keeps the layout's place where the whole frame fits on the available screen; otherwise moves
// it just enough that it does, its title bar first where the screen is smaller than the frame.
void Form1::KeepFrameOnScreen() {
    const QRect room = screen()->availableGeometry();
    // The window's own frame, which Qt reads afresh after each ConfigureNotify; the widget keeps
    // the one it read first.
    QWindow* const window = windowHandle();
    const QRect frame = window->frameGeometry();
    const auto fit = [](int start, int length, int roomStart, int roomLength) {
        return std::max(roomStart, std::min(start, roomStart + roomLength - length));
    };
    const QPoint fitted(fit(frame.x(), frame.width(), room.x(), room.width()),
                        fit(frame.y(), frame.height(), room.y(), room.height()));
    if (fitted != frame.topLeft()) {
        window->setPosition(window->position() + fitted - frame.topLeft());
    }
}

// Window managers and other programs can still maximize the window, make it full screen or
// resize it. It asks for its own size and place back, once for each change, and takes what it is
// given: a tiling window manager insists on its tile, and the window then fills it, with the
// layout in its corner and the rest in the window's background. On Wayland, though, a size the
// compositor gives for a state that the window is in, or has asked for, binds every frame until
// the window leaves that state (RefuseState), and Qt 6.11 delivers that size before the state.
void Form1::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const bool bound = OnWayland() && windowHandle() && (windowHandle()->windowStates() & kSized);
    if (event->size() == minimumSize()) {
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
        if (screenPlace_ != ScreenPlace(this)) {
            request = screenPlace_;
        }
    } else if (RootBorder(this) != homeBorder_ || event->size() == screen()->geometry().size()) {
        // Full screen, on the way there or back: the window manager returns the window from it
        // by itself, and reads a request made meanwhile by the border the window has then,
        // which it takes away there (bspwm). The window asks from its own size again.
        return_ = {};
        return_.underway = true;
        return;
    } else if (screenPlace_) {
        request = *screenPlace_ - shift_;
    }
    if (AskForOwnGeometry(this, request)) {
        const bool throughState = return_.throughState;
        return_ = {};
        return_.underway = true;
        return_.throughState = throughState || (windowState() & kSized);
        return_.request = request;
    } else {
        // Back where it was, too: full screen moved it to the corner.
        setGeometry(QRect(place_, minimumSize()));
    }
}

// Off Wayland, when the window manager or another program maximizes the window or makes it full
// screen, it asks to be back in the normal state, and resizeEvent() takes its size back.
void Form1::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && (windowState() & kSized) && !OnWayland()) {
        // The window manager may return the window from the state after the window is back at
        // its own size, and elsewhere: a forced change too, answered from there.
        return_ = {};
        return_.underway = true;
        return_.throughState = true;
        setWindowState(windowState() & ~kSized);
    }
}

// On Wayland a state is refused by mapping the window afresh, in the normal state, from the
// moment it is asked for: Qt's own title bar sets it on the QWindow, which says so at once (a
// state the compositor sets of its own accord is known once Qt has acknowledged it). Once
// the window has acknowledged a maximized state, each frame it shows must have the size the
// compositor gave it until the compositor configures it out of that state, which Weston does
// only after a frame in the state; Qt 6.4 keeps a fixed-size window at its own size, so its
// next frame would cost the program its connection. Qt may acknowledge the compositor's answer
// and repaint before it says the state has changed, so the window draws nothing more from the
// moment the state is asked for until it is mapped afresh. A minimized window has no way back
// from within it: a compositor without a task list, Weston's, never shows it again.
void Form1::RefuseState(Qt::WindowState state) {
    if (state == Qt::WindowMinimized || kSized.testFlag(state)) {
        setUpdatesEnabled(false);
        // Once the title bar's click has been handled.
        QMetaObject::invokeMethod(this, &Form1::MapAfresh, Qt::QueuedConnection);
    }
}

// A new surface in the normal state and the window's own size, made once Qt is done with the
// old one's frames. Qt's title bar sets states on the QWindow alone, and a surface made for a
// QWindow still minimized or maximized would ask for that state again; the compositor's answer
// to the old one may set the state once more while the window waits.
void Form1::MapAfresh() {
    QWindow* window = windowHandle();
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
        hide();
        resize(minimumSize());
        setUpdatesEnabled(true);
        show();
    });
}

// On Wayland the window closes, as it is mapped afresh, once Qt is done with its frames.
void Form1::closeEvent(QCloseEvent* event) {
    if (OnWayland() && !closing_ && windowHandle() && windowHandle()->isExposed()) {
        event->ignore();
        AfterFrames([this] {
            closing_ = true;
            close();
            closing_ = false;
        });
        return;
    }
    QWidget::closeEvent(event);
}

// Runs `step`, which hides the window, once Qt is done with the frames of the tip and then of
// the window (AfterFrame): the tip is hidden first, as Qt hides a window's popups with it.
void Form1::AfterFrames(std::function<void()> step) {
    AfterFrame(tip_, [this, step = std::move(step)]() mutable {
        tip_->hide();
        AfterFrame(this, std::move(step));
    });
}

void Form1::DRoll(const qint16& X) {
    korvella::DRoll(X, source_, korvella::SecondsSinceMidnight, [this](const std::string& text) {
        Text1->setText(QString::fromStdString(text));
        announcement_->Say(Label1->text() + u' ' + Text1->text());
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
