#pragma once

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLineEdit>
#include <QWidget>

// What a screen reader needs beyond the controls' own accessible interfaces. Each class here
// exists so that it has a class name of its own: Qt makes an object's accessible interface
// once, from the first class name in its hierarchy that an installed factory answers for.

// An accessible-interface factory (QAccessible::installFactory) under which a widget of class
// Widget reads as `role`, where its own class would read as a filler or as static text. Installed
// before any window exists (Q_COREAPP_STARTUP_FUNCTION), so that no interface is made without it.
template <typename Widget, QAccessible::Role role>
QAccessibleInterface* ReadsAs(const QString& className, QObject* object) {
    if (className == QLatin1StringView(Widget::staticMetaObject.className())) {
        return new QAccessibleWidget(static_cast<QWidget*>(object), role);
    }
    return nullptr;
}

// Speaks a message without showing anything or taking the focus: a hidden, zero-sized child of
// the window with the accessible role of a notification. Screen readers speak a notification
// when it is shown, so every message tells them it is shown again, even one equal to the last.
class Announcement : public QWidget {
    Q_OBJECT

public:
    explicit Announcement(QWidget* parent);

    // Costs nothing while no assistive technology listens.
    void Say(const QString& message);
};

// A line edit that only the program writes. Its accessible interface reads, selects and moves
// the caret like any line edit's, but offers no editing: Qt's own one writes through to a
// read-only box. A double-click selects the whole count, its sign with it.
class ResultBox : public QLineEdit {
    Q_OBJECT

public:
    using QLineEdit::QLineEdit;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};
