#include "trait_box.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDragLeaveEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

#include <cstddef>
#include <string_view>

#include "form.h"
#include "rules.h"
#include "whole_number.h"

// Every way text gets into a line edit is checked here, before the line edit sees it: typing,
// the paste shortcut, the context menu's Paste, the middle button's paste of the selection,
// dropping, and what an input method commits. What fits is handed on untouched, so the line
// edit's own handling (undo steps, caret, selection) stays what users know.

TraitBox::TraitBox(QWidget* parent) : QLineEdit(parent) {
    connect(this, &QLineEdit::textChanged, this, &TraitBox::KeepWithinTheLimit);
}

// Assistive technology writes the box's whole text at once, past every check above; such a
// text is taken back whole too.
void TraitBox::KeepWithinTheLimit(const QString& text) {
    if (korvella::form::TraitBoxTakes(0, 0, std::size_t(text.size()))) {
        kept_ = text;
        return;
    }
    setText(kept_);
    Refuse();
}

bool TraitBox::Fits(qsizetype inserted, qsizetype removed) const {
    return korvella::form::TraitBoxTakes(std::size_t(text().size()), std::size_t(removed),
                                         std::size_t(inserted));
}

void TraitBox::Refuse() {
    const std::string_view why = korvella::form::kTooLongTip;
    emit refused(QString::fromUtf8(why.data(), static_cast<qsizetype>(why.size())));
}

bool TraitBox::ClipboardFits(QClipboard::Mode mode, qsizetype removed) {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    // UTF-8 takes at most three bytes for each character the box counts, so more than three
    // bytes for each character of room cannot fit. Most programs offer text as UTF-8: reading
    // it so spares turning a huge paste into text (a tenth of a second for 50 MB) just to
    // refuse it.
    const QMimeData* offered = clipboard->mimeData(mode);
    const bool fits =
        !(offered &&
          offered->data(QStringLiteral("text/plain;charset=utf-8")).size() > 3 * kMaxLength) &&
        Fits(clipboard->text(mode).size(), removed);
    if (!fits) {
        Refuse();
    }
    return fits;
}

void TraitBox::keyPressEvent(QKeyEvent* event) {
    if (!isReadOnly()) {
        if (event->matches(QKeySequence::Paste)) {
            // KDE's keys paste the selection with Ctrl+Shift+Insert, as the line edit does.
            const bool selection = event->key() == Qt::Key_Insert &&
                                   event->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier);
            if (!ClipboardFits(selection ? QClipboard::Selection : QClipboard::Clipboard,
                               selectionLength())) {
                event->accept();
                return;
            }
        } else if (const QString typed = event->text();
                   !typed.isEmpty() && typed.front().isPrint() &&
                   !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) &&
                   !Fits(typed.size(), selectionLength())) {
            Refuse();
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void TraitBox::mouseReleaseEvent(QMouseEvent* event) {
    // The line edit drops the selection, then inserts the primary selection at the caret.
    if (event->button() == Qt::MiddleButton && !isReadOnly() &&
        QGuiApplication::clipboard()->supportsSelection() &&
        !ClipboardFits(QClipboard::Selection, 0)) {
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void TraitBox::mouseDoubleClickEvent(QMouseEvent* event) {
    QLineEdit::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton) {
        SelectWholeNumber(this, event->position().toPoint());
    }
}

void TraitBox::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu();
    if (!menu) {
        return;
    }
    // The line edit's Paste: its own words, maybe followed by a tab and its shortcut, the same
    // translation the menu was made with. Qt 6.4 to 6.8 give the standard menu's actions no
    // names or other public mark, and no signal before the paste. Only the
    // line edit listens to the action, so it is told to paste here instead.
    for (QAction* action : menu->actions()) {
        if (action->text().section(u'\t', 0, 0) == QLineEdit::tr("&Paste")) {
            disconnect(action, &QAction::triggered, nullptr, nullptr);
            connect(action, &QAction::triggered, this, &TraitBox::PasteFromMenu);
        }
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void TraitBox::PasteFromMenu() {
    if (ClipboardFits(QClipboard::Clipboard, selectionLength())) {
        paste();
    }
}

void TraitBox::dropEvent(QDropEvent* event) {
    // A drop inserts at the point of the drop and replaces nothing; moving the box's own
    // selection there changes no length.
    const bool moved = event->source() == this && event->dropAction() == Qt::MoveAction;
    if (!isReadOnly() && !moved && !Fits(event->mimeData()->text().size(), 0)) {
        event->ignore();
        QDragLeaveEvent leave;  // takes the drop's caret away again
        QLineEdit::dragLeaveEvent(&leave);
        Refuse();
        return;
    }
    QLineEdit::dropEvent(event);
}

void TraitBox::inputMethodEvent(QInputMethodEvent* event) {
    // A commit replaces the selection and whatever the input method asks to replace.
    if (!isReadOnly() && !event->commitString().isEmpty() &&
        !Fits(event->commitString().size(), selectionLength() + event->replacementLength())) {
        QInputMethodEvent cleared;  // ends the composition without taking its text
        QLineEdit::inputMethodEvent(&cleared);
        event->accept();
        Refuse();
        return;
    }
    QLineEdit::inputMethodEvent(event);
}
