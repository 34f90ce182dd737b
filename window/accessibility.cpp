#include "accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QMouseEvent>

#include "whole_number.h"

Announcement::Announcement(QWidget* parent) : QWidget(parent) {
    setGeometry(0, 0, 0, 0);
    // Hidden until the first message: shown with the window, an empty notification would be
    // read out at start.
    hide();
}

void Announcement::Say(const QString& message) {
    if (!QAccessible::isActive()) {
        return;
    }
    // Screen readers speak a notification when told it is shown. Telling them, rather than
    // hiding and showing the widget, spares the widget work and a paint; the widget itself stays
    // hidden, there being nothing of it to see.
    setAccessibleName(message);
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

namespace {

// The text interface of a line edit, on its public API, without the editable-text interface
// and with every write through accessibility ignored (QAccessibleObject::setText does
// nothing).
class ReadOnlyLineEditInterface : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit ReadOnlyLineEditInterface(QLineEdit* box)
        : QAccessibleWidget(box, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) {
            return static_cast<QAccessibleTextInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text type) const override {
        if (type == QAccessible::Value) {
            return box()->displayText();
        }
        return QAccessibleWidget::text(type);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        state.selectableText = true;
        return state;
    }

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
        if (selectionIndex == 0 && box()->hasSelectedText()) {
            *startOffset = box()->selectionStart();
            *endOffset = box()->selectionEnd();
        }
    }
    int selectionCount() const override { return box()->hasSelectedText() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override {
        setSelection(0, startOffset, endOffset);
    }
    void removeSelection(int selectionIndex) override {
        if (selectionIndex == 0) {
            box()->deselect();
        }
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override {
        if (selectionIndex == 0) {
            box()->setSelection(startOffset, endOffset - startOffset);
        }
    }

    int cursorPosition() const override { return box()->cursorPosition(); }
    void setCursorPosition(int position) override { box()->setCursorPosition(position); }

    QString text(int startOffset, int endOffset) const override {
        if (startOffset > endOffset) {
            return {};
        }
        return box()->displayText().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(box()->displayText().size()); }

    QRect characterRect(int offset) const override {
        const QString shown = box()->displayText();
        if (offset < 0 || offset >= shown.size()) {
            return {};
        }
        // The box keeps its text layout to itself but tells input methods where its caret
        // is; the other characters lie at their advance from there.
        const QFontMetrics metrics(box()->font());
        const QRect caret = box()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        const int x = caret.center().x() + metrics.horizontalAdvance(shown.left(offset)) -
                      metrics.horizontalAdvance(shown.left(box()->cursorPosition()));
        const QRect character(x, caret.top(), metrics.horizontalAdvance(shown.mid(offset, 1)),
                              caret.height());
        return character.translated(box()->mapToGlobal(QPoint(0, 0)));
    }
    int offsetAtPoint(const QPoint& point) const override {
        return box()->cursorPositionAt(box()->mapFromGlobal(point));
    }

    void scrollToSubstring(int startIndex, int endIndex) override {
        box()->setCursorPosition(endIndex);
        box()->setCursorPosition(startIndex);
    }
    QString attributes(int offset, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = offset;
        return {};
    }

private:
    QLineEdit* box() const { return static_cast<QLineEdit*>(widget()); }
};

QAccessibleInterface* InterfaceFor(const QString& className, QObject* object) {
    if (QAccessibleInterface* announcement =
            ReadsAs<Announcement, QAccessible::Notification>(className, object)) {
        return announcement;
    }
    if (className == QLatin1StringView(ResultBox::staticMetaObject.className())) {
        return new ReadOnlyLineEditInterface(static_cast<QLineEdit*>(object));
    }
    return nullptr;
}

// Before any window exists, so that no interface is made without it.
void InstallInterfaceFactory() {
    QAccessible::installFactory(InterfaceFor);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallInterfaceFactory)

void ResultBox::mouseDoubleClickEvent(QMouseEvent* event) {
    QLineEdit::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton) {
        SelectWholeNumber(this, event->position().toPoint());
    }
}
