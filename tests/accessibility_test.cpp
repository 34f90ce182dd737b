#include <QtTest>

#include <QAccessible>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

#include "form1.h"
#include "trait_box.h"
#include "window_support.h"

namespace {

// What a screen reader hears of a notification: its name at the moment it is shown.
QStringList spoken;

void RecordAnnouncements(QAccessibleEvent* event) {
    QAccessibleInterface* source = event->accessibleInterface();
    if (event->type() == QAccessible::ObjectShow && source &&
        source->role() == QAccessible::Notification) {
        spoken << source->text(QAccessible::Name);
    }
}

}  // namespace

// Form1 as assistive technology sees it. Runs under tests/with_atspi_bus, so that Qt's
// accessibility is active as with a screen reader; the events go to the test, not the bus.
class AccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void windowIsTheProgramsFrame();
    void saysNothingAtStart();
    void rollsAreAnnounced_data();
    void rollsAreAnnounced();
    void rejectionsAreAnnounced_data();
    void rejectionsAreAnnounced();
    void tooLongIsRefusedAndAnnounced_data();
    void tooLongIsRefusedAndAnnounced();
    void resultBoxReadsButTakesNoWrites();

private:
    void typeTrait(const QString& text);
    void press(bool bySpace);

    std::unique_ptr<Form1> form;
    QLabel* Label1 = nullptr;
    QLineEdit* Text1 = nullptr;
    QLineEdit* Text2 = nullptr;
    QPushButton* Command1 = nullptr;
};

void AccessibilityTest::initTestCase() {
    QTRY_VERIFY2(QAccessible::isActive(), "no accessibility bus: run under tests/with_atspi_bus");
    QAccessible::installUpdateHandler(RecordAnnouncements);
}

void AccessibilityTest::init() {
    spoken.clear();
    form = std::make_unique<Form1>();
    Label1 = form->findChild<QLabel*>("Label1");
    Text1 = form->findChild<QLineEdit*>("Text1");
    Text2 = form->findChild<QLineEdit*>("Text2");
    Command1 = form->findChild<QPushButton*>("Command1");
    QVERIFY(Label1 && Text1 && Text2 && Command1);
    form->show();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
}

void AccessibilityTest::cleanup() {
    form.reset();
}

void AccessibilityTest::typeTrait(const QString& text) {
    TypeInto(Text2, text);
}

// Presses "Roll It" with the mouse, or with Space after tabbing to it; either way the focus
// must end on the button, so that Space rolls again.
void AccessibilityTest::press(bool bySpace) {
    if (bySpace) {
        QTest::keyClick(Text2, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), Command1);
        QTest::keyClick(Command1, Qt::Key_Space);
    } else {
        QTest::mouseClick(Command1, Qt::LeftButton);
    }
    QCOMPARE(QApplication::focusWidget(), Command1);
}

void AccessibilityTest::windowIsTheProgramsFrame() {
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(form.get());
    QVERIFY(window);
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), QString("Korvella"));
    QVERIFY(window->state().active);
}

void AccessibilityTest::saysNothingAtStart() {
    // An empty notification shown with the window would be read out as just "notification".
    QCOMPARE(spoken, QStringList{});
}

void AccessibilityTest::rollsAreAnnounced_data() {
    QTest::addColumn<QString>("trait");
    QTest::addColumn<bool>("bySpace");

    // No dice always show 0, so the second roll repeats the first result.
    QTest::addRow("no dice, mouse") << "0" << false;
    QTest::addRow("no dice, space") << "0" << true;
    QTest::addRow("seven dice, mouse") << "7" << false;
    QTest::addRow("seven dice, space") << "7" << true;
}

void AccessibilityTest::rollsAreAnnounced() {
    QFETCH(QString, trait);
    QFETCH(bool, bySpace);

    typeTrait(trait);
    press(bySpace);
    const QString first = Text1->text();
    QVERIFY(!first.isEmpty());
    QCOMPARE(spoken, QStringList{"Successes: " + first});

    // Space again on the focused button, as a user who heard the result would.
    spoken.clear();
    QTest::keyClick(Command1, Qt::Key_Space);
    QCOMPARE(spoken, QStringList{"Successes: " + Text1->text()});
    if (trait == "0") {
        QCOMPARE(Text1->text(), first);
    }

    // What speaks shows nothing on the screen and takes no focus.
    const QList<QWidget*> children = form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    const auto notification = std::find_if(children.begin(), children.end(), [](QWidget* child) {
        return QAccessible::queryAccessibleInterface(child)->role() == QAccessible::Notification;
    });
    QVERIFY(notification != children.end());
    QVERIFY((*notification)->size().isEmpty());
    QCOMPARE((*notification)->focusPolicy(), Qt::NoFocus);
}

void AccessibilityTest::rejectionsAreAnnounced_data() {
    QTest::addColumn<QString>("trait");
    QTest::addColumn<bool>("bySpace");

    QTest::addRow("letter, mouse") << "x" << false;
    QTest::addRow("letter, space") << "x" << true;
    QTest::addRow("empty, space") << "" << true;
    QTest::addRow("above largest, mouse") << "40000" << false;
}

void AccessibilityTest::rejectionsAreAnnounced() {
    QFETCH(QString, trait);
    QFETCH(bool, bySpace);

    typeTrait(trait);
    press(bySpace);
    QLabel* tip = form->findChild<QLabel*>("tip");
    QVERIFY(tip);
    QTRY_VERIFY(tip->isVisible());
    // The tip's own words, and nothing about the result, which stays as it was.
    QCOMPARE(spoken, QStringList{tip->text()});
    // The tip itself reads as a tool tip, with its words.
    QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(tip);
    QVERIFY(shown);
    QCOMPARE(shown->role(), QAccessible::ToolTip);
    QCOMPARE(shown->text(QAccessible::Name), tip->text());
    QCOMPARE(spoken.first(), QString("Type a whole number from -32768 to 32767."));
    QVERIFY(Text1->text().isEmpty());

    spoken.clear();
    QTest::keyClick(Command1, Qt::Key_Space);
    QCOMPARE(spoken, QStringList{"Type a whole number from -32768 to 32767."});
}

void AccessibilityTest::tooLongIsRefusedAndAnnounced_data() {
    QTest::addColumn<bool>("byClient");

    QTest::addRow("pasted") << false;
    QTest::addRow("written by assistive technology") << true;
}

void AccessibilityTest::tooLongIsRefusedAndAnnounced() {
    QFETCH(bool, byClient);

    typeTrait("12");
    QAccessibleInterface* box = QAccessible::queryAccessibleInterface(Text2);
    QVERIFY(box && box->editableTextInterface());
    const QString tooLong(TraitBox::kMaxLength - 1, '9');
    if (byClient) {
        box->editableTextInterface()->insertText(2, tooLong);
    } else {
        QApplication::clipboard()->setText(tooLong);
        QTest::keyClick(Text2, Qt::Key_V, Qt::ControlModifier);
    }
    QCOMPARE(Text2->text(), QString("12"));
    QLabel* tip = form->findChild<QLabel*>("tip");
    QVERIFY(tip);
    QTRY_VERIFY(tip->isVisible());
    QCOMPARE(spoken, QStringList{tip->text()});
    QCOMPARE(
        spoken.first(),
        QString("Too long: the trait box holds at most %1 characters.").arg(TraitBox::kMaxLength));
    // The box reads as it is, without the refused text.
    QCOMPARE(box->text(QAccessible::Value), QString("12"));
    QCOMPARE(box->textInterface()->characterCount(), 2);
}

void AccessibilityTest::resultBoxReadsButTakesNoWrites() {
    typeTrait("0");
    press(false);
    QCOMPARE(Text1->text(), QString("0"));

    QAccessibleInterface* box = QAccessible::queryAccessibleInterface(Text1);
    QVERIFY(box);
    QCOMPARE(box->role(), QAccessible::EditableText);
    QCOMPARE(box->text(QAccessible::Name), QString("Successes:"));
    QCOMPARE(box->text(QAccessible::Value), QString("0"));
    QVERIFY(box->state().readOnly);
    QVERIFY(!box->state().editable);

    // No editing to offer, and what a client writes as the value is dropped: AT-SPI falls
    // back to that when an object has no editable text.
    QVERIFY(!box->editableTextInterface());
    box->setText(QAccessible::Value, "77");
    QCOMPARE(Text1->text(), QString("0"));

    // Reading, selecting and the caret work as in any line edit.
    QAccessibleTextInterface* text = box->textInterface();
    QVERIFY(text);
    QCOMPARE(text->characterCount(), 1);
    QCOMPARE(text->text(0, 1), QString("0"));
    text->setSelection(0, 0, 1);
    QCOMPARE(Text1->selectedText(), QString("0"));
    int start = -1;
    int end = -1;
    text->selection(0, &start, &end);
    QCOMPARE(std::pair(start, end), std::pair(0, 1));
    text->removeSelection(0);
    QVERIFY(!Text1->hasSelectedText());
    text->setCursorPosition(1);
    QCOMPARE(Text1->cursorPosition(), 1);

    // Where the digit is on the screen, and back.
    const QRect digit = text->characterRect(0);
    const QRect onScreen(Text1->mapToGlobal(QPoint(0, 0)), Text1->size());
    QVERIFY2(onScreen.contains(digit), qPrintable(QString("%1,%2 %3x%4")
                                                      .arg(digit.x())
                                                      .arg(digit.y())
                                                      .arg(digit.width())
                                                      .arg(digit.height())));
    QVERIFY(!digit.isEmpty());
    QCOMPARE(text->offsetAtPoint(digit.topLeft() + QPoint(1, digit.height() / 2)), 0);
    QVERIFY(text->characterRect(1).isNull());
}

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
