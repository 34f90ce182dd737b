/*
 * Shows a message in a tool-tip window between two widgets and takes it away at the next input.
 * ShowBetween sizes the label, has form::TipPlace compute a position from global rectangles, and
 * moves the window there before showing it. From construction on, the tip filters the whole
 * application's events, acting on them only while it is visible. Both showing and hiding go
 * through AfterFrame.
 */
#include "tip.h"

#include <QAccessible>
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QStyleOption>
#include <QToolTip>

#include "accessibility.h"
#include "desktop/after_frame.h"
#include "desktop/room_for_windows.h"
#include "rules.h"

namespace {

namespace form = korvella::form;

// The tip reads as Qt's own tool tips do.
void InstallTipInterface() {
    QAccessible::installFactory(ReadsAs<Tip, QAccessible::ToolTip>);
}

form::Rect OnScreen(const QWidget* widget) {
    const QPoint corner = widget->mapToGlobal(QPoint(0, 0));
    return {corner.x(), corner.y(), widget->width(), widget->height()};
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallTipInterface)

Tip::Tip(QWidget* window) : QLabel(window, Qt::ToolTip | Qt::BypassGraphicsProxyWidget) {
    setObjectName(QStringLiteral("tip"));
    setForegroundRole(QPalette::ToolTipText);
    setBackgroundRole(QPalette::ToolTipBase);
    setPalette(QToolTip::palette());
    setMargin(1 + style()->pixelMetric(QStyle::PM_ToolTipLabelFrameWidth, nullptr, this));
    setIndent(1);
    // The style gives the opacity as 0 to 255, Qt takes 0.0 to 1.0; an integer division would turn
    // 254 into 0.
    setWindowOpacity(style()->styleHint(QStyle::SH_ToolTipLabel_Opacity, nullptr, this) / 255.0);
    qApp->installEventFilter(this);
}

void Tip::ShowBetween(const QString& text, const QWidget* upper, const QWidget* lower) {
    // The lambda copies the text but only the pointers, so both widgets must still exist when it
    // runs.
    AfterFrame(this, [this, text, upper, lower] {
        hide();  // where the compositor places popups, only a new one takes a new place
        setFont(lower->window()->font());
        setText(text);
        setAccessibleName(text);
        // TipPlace is given width() and height(), so this has to follow the font and text and
        // precede the placing.
        resize(sizeHint());

        const QRect desktop = RoomForWindows(lower->screen());
        const QPoint pointer = QCursor::pos(lower->screen());
        const form::Point placed = form::TipPlace(
            {width(), height()}, OnScreen(upper), OnScreen(lower), {pointer.x(), pointer.y()},
            {desktop.x(), desktop.y(), desktop.width(), desktop.height()});
        move(placed.x, placed.y);
        show();
    });
}

bool Tip::eventFilter(QObject* watched, QEvent* event) {
    if (isVisible()) {
        switch (event->type()) {
            case QEvent::KeyPress: {
                const int key = static_cast<QKeyEvent*>(event)->key();
                // A modifier pressed alone keeps the tip; with Ctrl+V it is the V that hides it.
                if (key != Qt::Key_Shift && key != Qt::Key_Control && key != Qt::Key_Alt &&
                    key != Qt::Key_Meta) {
                    HideAfterFrame();
                }
                break;
            }
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::Wheel:
            case QEvent::FocusIn:
            case QEvent::FocusOut:
            case QEvent::WindowActivate:
            case QEvent::WindowDeactivate:
            case QEvent::Close:
                HideAfterFrame();
                break;
            case QEvent::Move:
            case QEvent::Resize:
                // Left where the window was, it would point at nothing.
                if (watched == parentWidget()) {
                    HideAfterFrame();
                }
                break;
            default:
                break;
        }
    }
    // The event is passed on, so the key or click that hides the tip still does its work.
    return QLabel::eventFilter(watched, event);
}

void Tip::HideAfterFrame() {
    AfterFrame(this, [this] { hide(); });
}

void Tip::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    QStyleOptionFrame option;
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PE_PanelTipLabel, &option, &painter, this);
    // QLabel opens a painter of its own, and a widget takes only one active painter at a time.
    painter.end();
    QLabel::paintEvent(event);
}
