#include "form1.h"

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QToolTip>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "accessibility.h"
#include "clock.h"
#include "roll.h"

namespace {

// The layout is kept in twips. Qt's device-independent pixel is 1/96 inch, so 15 twips make
// one, and high-DPI scaling keeps the window's physical size.
constexpr int kTwipsPerPixel = 15;

QRect FromTwips(int left, int top, int width, int height) {
    return {left / kTwipsPerPixel, top / kTwipsPerPixel, width / kTwipsPerPixel,
            height / kTwipsPerPixel};
}

template <typename Control, typename... Args>
Control* Place(QWidget* form, const char* name, const QRect& geometry, Args&&... args) {
    auto* control = new Control(std::forward<Args>(args)..., form);
    control->setObjectName(QLatin1StringView(name));
    control->setGeometry(geometry);
    return control;
}

// A text the window must show whole, and the room its control leaves for it.
struct Shown {
    QString text;
    QSizeF room;
};

// The boxes lie over the right ends of their labels, so a label's text must end where its box
// begins.
Shown LabelText(const QLabel* label) {
    return {label->text(), QSizeF(label->buddy()->x() - label->x(), label->height())};
}

// The line a box draws its text in: the style's contents rect, less QLineEdit's own margin of
// two pixels either side (QLineEditPrivate::horizontalMargin) and one pixel for the caret.
// Text that does not fit this line scrolls, and with the caret at its end the start goes.
Shown BoxText(const QLineEdit* box, const QString& widest) {
    constexpr int kMargin = 2;
    QStyleOptionFrame option;
    option.initFrom(box);
    option.rect = box->contentsRect();
    option.lineWidth = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box);
    option.state |= QStyle::State_Sunken;
    const QRect contents = box->style()
                               ->subElementRect(QStyle::SE_LineEditContents, &option, box)
                               .marginsRemoved(box->textMargins());
    return {widest, QSizeF(contents.width() - 2 * kMargin - 1, contents.height())};
}

Shown ButtonText(const QPushButton* button) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    return {button->text(),
            button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).size()};
}

// How much smaller than `font` the texts must be to fit their rooms; 1 or more if they fit.
qreal ScaleToFit(const QFont& font, const std::vector<Shown>& texts) {
    const QFontMetricsF metrics(font);
    qreal scale = std::numeric_limits<qreal>::max();
    for (const Shown& shown : texts) {
        scale = std::min({scale, shown.room.width() / metrics.horizontalAdvance(shown.text),
                          shown.room.height() / metrics.height()});
    }
    return scale;
}

// One size for the whole window, so that labels, boxes and button match: the user's own where
// every text fits, else the largest half point below it that does. Widths and heights grow
// about in step with the size, so the first guess nearly always fits: every size tried loads a
// font, which start-up pays for.
QFont FittedFont(QFont font, const std::vector<Shown>& texts) {
    const qreal wanted = font.pointSizeF();
    const qreal scale = ScaleToFit(font, texts);
    if (scale >= 1 || wanted <= 0) {
        return font;
    }
    constexpr qreal kStep = 0.5;
    constexpr qreal kSmallest = 6;
    const auto fitsAt = [&font, &texts](qreal size) {
        font.setPointSizeF(size);
        return ScaleToFit(font, texts) >= 1;
    };
    qreal size = std::max(std::floor(wanted * scale / kStep) * kStep, kSmallest);
    if (fitsAt(size)) {
        // Fonts come in whole pixels, so the guess may leave half a point unused.
        while (size + kStep < wanted && fitsAt(size + kStep)) {
            size += kStep;
        }
    } else {
        while (size - kStep >= kSmallest) {
            size -= kStep;
            if (fitsAt(size)) {
                break;
            }
        }
    }
    font.setPointSizeF(size);
    return font;
}

// Qt's X11 plugin offers the resize function and resize handles in the Motif hints even for a
// window whose least and largest sizes are one, and IceWM then offers an enabled "Size". Ask
// for a border, a title and a window menu, and for moving and closing only.
void AskForAFixedFrame(QWidget* window) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr) {
        return;
    }
    xcb_connection_t* connection = x11->connection();
    constexpr std::string_view kName = "_MOTIF_WM_HINTS";
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(connection,
                              xcb_intern_atom(connection, 0, kName.size(), kName.data()), nullptr),
        &std::free);
    if (!atom) {
        return;
    }
    enum : std::uint32_t { kFunctions = 1, kDecorations = 2 };
    enum : std::uint32_t { kMove = 4, kClose = 32 };
    enum : std::uint32_t { kBorder = 2, kTitle = 8, kMenu = 16 };
    const std::array<std::uint32_t, 5> hints{kFunctions | kDecorations, kMove | kClose,
                                             kBorder | kTitle | kMenu, 0, 0};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window->winId(), atom->atom, atom->atom,
                        32, hints.size(), hints.data());
}

}  // namespace

Form1::Form1(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      Label1(Place<QLabel>(this, "Label1", FromTwips(360, 120, 975, 255), tr("Successes:"))),
      Text1(Place<ResultBox>(this, "Text1", FromTwips(1320, 120, 1215, 285))),
      Text2(Place<QLineEdit>(this, "Text2", FromTwips(1320, 1200, 1215, 285))),
      Label2(Place<QLabel>(this, "Label2", FromTwips(360, 1200, 1215, 255), tr("Trait Value:"))),
      Command1(
          Place<QPushButton>(this, "Command1", FromTwips(120, 1800, 2895, 375), tr("Roll It"))),
      announcement_(new Announcement(this)) {
    setWindowTitle(tr("Korvella"));
    const QRect frame = FromTwips(1935, 1650, 3150, 2400);
    move(frame.topLeft());
    setFixedSize(frame.size());

    // Only the rolls write the result box, but the user may still select and copy from it.
    Text1->setReadOnly(true);
    for (QLineEdit* box : {Text1, Text2}) {
        box->setMaxLength(std::numeric_limits<int>::max());
    }
    // The boxes lie above the labels; buddies name the boxes for screen readers.
    Label1->lower();
    Label2->lower();
    Label1->setBuddy(Text1);
    Label2->setBuddy(Text2);
    // The widest texts a valid trait and its results take.
    setFont(FittedFont(
        font(), {LabelText(Label1), LabelText(Label2), BoxText(Text2, QStringLiteral("-32768")),
                 BoxText(Text1, QStringLiteral("-32767")), BoxText(Text1, QStringLiteral("65534")),
                 ButtonText(Command1)}));
    QToolTip::setFont(font());

    Command1->setAutoDefault(false);
    Command1->setDefault(false);
    connect(Command1, &QPushButton::clicked, this, &Form1::Command1_Click);
}

void Form1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Before the window is mapped, so the window manager reads these hints when it frames it.
    AskForAFixedFrame(this);
    if (QGuiApplication::platformName() == "wayland") {
        connect(windowHandle(), &QWindow::windowStateChanged, this, &Form1::RefuseMinimize,
                Qt::UniqueConnection);
    }
    KeepFrameOnScreen();
    place_ = geometry().topLeft();
}

// The first paint comes once the window manager has framed and mapped the window, so the
// frame's size is known from then on.
void Form1::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    if (!framed_) {
        framed_ = true;
        KeepFrameOnScreen();
    }
}

void Form1::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    if (size() == minimumSize()) {
        place_ = geometry().topLeft();
    }
}

// Keeps the layout's place where the whole frame fits on the available screen; otherwise moves
// it just enough that it does, its title bar first where the screen is smaller than the frame.
void Form1::KeepFrameOnScreen() {
    const QRect room = screen()->availableGeometry();
    const QRect frame = frameGeometry();
    const auto fit = [](int start, int length, int roomStart, int roomLength) {
        return std::max(roomStart, std::min(start, roomStart + roomLength - length));
    };
    const QPoint fitted(fit(frame.x(), frame.width(), room.x(), room.width()),
                        fit(frame.y(), frame.height(), room.y(), room.height()));
    if (fitted != frame.topLeft()) {
        move(fitted);
    }
}

// Window managers and other programs can still maximize the window, make it full screen or
// resize it; it returns to its own size at once.
void Form1::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (event->size() != minimumSize()) {
        // Back where it was, too: full screen moved it to the corner.
        setGeometry(QRect(place_, minimumSize()));
    }
}

void Form1::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    constexpr Qt::WindowStates kSized = Qt::WindowMaximized | Qt::WindowFullScreen;
    if (event->type() == QEvent::WindowStateChange && (windowState() & kSized)) {
        setWindowState(windowState() & ~kSized);
    }
}

// Qt's own title bar on Wayland minimizes the window from within the program, and there is no
// way back from within it: a compositor without a task list, Weston's, never shows the window
// again. Map it afresh instead, once the title bar's click has been handled.
void Form1::RefuseMinimize(Qt::WindowState state) {
    if (state == Qt::WindowMinimized) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                setWindowState(windowState() & ~Qt::WindowMinimized);
                hide();
                show();
            },
            Qt::QueuedConnection);
    }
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
        const QString hint = tr("Type a whole number from -32768 to 32767.");
        QApplication::beep();
        // Qt puts a tip a cursor's height below the point it is given, and the cursor's size is
        // the desktop's. So the tip is aimed at the gap between the boxes and then placed there
        // by its own size: over a box it would hide what it is about, over "Roll It" it would be
        // under the pointer that has just pressed it. A tip that appears under the pointer is
        // hidden again at once, so where the pointer rests in the gap (Space pressed it), the
        // tip keeps to the side of the pointer with more room.
        QToolTip::showText(Text2->mapToGlobal(QPoint(0, -2 * Text2->height())), hint, Text2);
        const int gapTop = Text1->mapToGlobal(QPoint(0, Text1->height())).y();
        const QPoint boxTopLeft = Text2->mapToGlobal(QPoint(0, 0));
        const QRect desktop = screen()->availableGeometry();
        const QPoint pointer = QCursor::pos(screen());
        for (QWidget* tip : QApplication::topLevelWidgets()) {
            if (tip->isVisible() && tip->objectName() == QLatin1StringView("qtooltip_label")) {
                QRect placed(boxTopLeft.x(), (gapTop + boxTopLeft.y() - tip->height()) / 2,
                             tip->width(), tip->height());
                if (placed.contains(pointer)) {
                    if (pointer.y() - gapTop > boxTopLeft.y() - pointer.y()) {
                        placed.moveBottom(pointer.y() - 1);
                    } else {
                        placed.moveTop(pointer.y() + 1);
                    }
                }
                placed.moveRight(std::min(placed.right(), desktop.right()));
                placed.moveLeft(std::max(placed.left(), desktop.left()));
                placed.moveBottom(std::min(placed.bottom(), desktop.bottom()));
                placed.moveTop(std::max(placed.top(), desktop.top()));
                tip->move(placed.topLeft());
            }
        }
        announcement_->Say(hint);
    }
}
