/*
 * Shows a tool-tip-styled label at a position worked out before it appears, and takes it away on
 * later input. ShowBetween sets font and text first, since the size they give decides the
 * position, then moves and shows the label. An event filter on the whole application watches for
 * what should end the tip. Both showing and hiding go through AfterFrame.
 */
#include "tip.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QStyleOption>
#include <QToolTip>

#include <algorithm>

#include "desktop/after_frame.h"

Tip::Tip(QWidget* window) : QLabel(window, Qt::ToolTip | Qt::BypassGraphicsProxyWidget) {
    setObjectName(QStringLiteral("tip"));
    setForegroundRole(QPalette::ToolTipText);
    setBackgroundRole(QPalette::ToolTipBase);
    setPalette(QToolTip::palette());
    setMargin(1 + style()->pixelMetric(QStyle::PM_ToolTipLabelFrameWidth, nullptr, this));
    setIndent(1);
    // The style gives opacity from 0 to 255 and Qt takes 0 to 1, so 255 becomes 1.0, fully opaque.
    setWindowOpacity(style()->styleHint(QStyle::SH_ToolTipLabel_Opacity, nullptr, this) / 255.0);
    qApp->installEventFilter(this);
}

void Tip::ShowBetween(const QString& text, const QWidget* upper, const QWidget* lower) {
    // The text is captured by copy but the two widgets as plain pointers, so both must still exist
    // whenever the callback runs.
    AfterFrame(this, [this, text, upper, lower] {
        hide();  // where the compositor places popups, only a new one takes a new place
        setFont(lower->window()->font());
        setText(text);
        setAccessibleName(text);
        resize(sizeHint());

        const int gapTop = upper->mapToGlobal(QPoint(0, upper->height())).y();
        const QPoint boxTopLeft = lower->mapToGlobal(QPoint(0, 0));
        const QRect desktop = lower->screen()->availableGeometry();
        const QPoint pointer = QCursor::pos(lower->screen());
        // Centred in the gap: with the gap from 100 to 130 and a height of 20, the top is (100 +
        // 130 - 20) / 2 = 105, leaving 5 pixels on either side. A tip taller than the gap overlaps
        // both widgets equally.
        QRect placed(boxTopLeft.x(), (gapTop + boxTopLeft.y() - height()) / 2, width(), height());
        if (placed.contains(pointer)) {
            // To the side of the pointer with more room.
            if (pointer.y() - gapTop > boxTopLeft.y() - pointer.y()) {
                placed.moveBottom(pointer.y() - 1);
            } else {
                placed.moveTop(pointer.y() + 1);
            }
        }
        // The left and top edges are clamped last, so they win when the tip is larger than the
        // screen area and the start of the text stays visible.
        placed.moveRight(std::min(placed.right(), desktop.right()));
        placed.moveLeft(std::max(placed.left(), desktop.left()));
        placed.moveBottom(std::min(placed.bottom(), desktop.bottom()));
        placed.moveTop(std::max(placed.top(), desktop.top()));
        move(placed.topLeft());
        show();
    });
}

bool Tip::eventFilter(QObject* watched, QEvent* event) {
    if (isVisible()) {
        switch (event->type()) {
            case QEvent::KeyPress: {
                const int key = static_cast<QKeyEvent*>(event)->key();
                // A modifier pressed alone, as at the start of a shortcut, leaves the tip up; the
                // key that follows hides it.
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
    // Hiding the tip does not consume the event, so the click or key still reaches its target.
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
    painter.end();
    QLabel::paintEvent(event);
}
