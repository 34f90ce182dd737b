#pragma once

#include <QClipboard>
#include <QLineEdit>

#include "form.h"

// The trait box: a line edit that refuses, whole, any edit that would make its text longer than
// kMaxLength characters, before the line edit takes any of it in.
//
// Qt's line edit lays out and draws its whole text on every change, paint and caret blink, and
// keeps an undo step for every character inserted, so a pasted document or log would freeze the
// window for seconds and take about a hundred bytes a character. Its own length limit would cut a
// paste short instead, and roll a number other than the one pasted. A QValidator sees an edit
// only once the line edit has taken all of it in, an undo step a character, and a length limit
// under it makes Qt 6.4 report one refusal twice. A trait value takes at most a few characters;
// the limit lies far above that, where the box still answers at once.
// A double-click selects the whole number, its sign with it.
class TraitBox : public QLineEdit {
    Q_OBJECT

public:
    static constexpr int kMaxLength = korvella::form::kTraitBoxLimit;

    explicit TraitBox(QWidget* parent = nullptr);

signals:
    // An edit was refused; `why` is the text to show and say.
    void refused(const QString& why);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    // Whether the text stays within the limit when `removed` of its characters give way to
    // `inserted` new ones.
    bool Fits(qsizetype inserted, qsizetype removed) const;
    // Whether the clipboard's text fits in place of `removed` characters; refuses it if not.
    bool ClipboardFits(QClipboard::Mode mode, qsizetype removed);
    void Refuse();
    void PasteFromMenu();
    void KeepWithinTheLimit(const QString& text);

    QString kept_;  // the text as it was last within the limit
};
