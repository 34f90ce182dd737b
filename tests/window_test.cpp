#include <QtTest>

#include <QAccessible>
#include <QClipboard>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QTranslator>
#include <QWindow>

#include <algorithm>
#include <memory>

#include "desktop/after_frame.h"
#include "form1.h"
#include "qt_texts.h"
#include "roll.h"
#include "trait_box.h"
#include "window_support.h"

namespace {

// The layout's own unit; Qt's device-independent pixel is 15 of them.
QRect Twips(int left, int top, int width, int height) {
    return {left / 15, top / 15, width / 15, height / 15};
}

// The bounding box of what is drawn dark inside `area` of an image, in its device-independent
// pixels.
QRectF Ink(const QImage& image, const QRect& area) {
    const qreal scale = image.devicePixelRatio();
    const QRect pixels(area.topLeft() * scale, area.size() * scale);
    QRect ink;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        for (int x = pixels.left(); x <= pixels.right(); ++x) {
            if (qGray(image.pixel(x, y)) < 128) {
                ink |= QRect(x, y, 1, 1);
            }
        }
    }
    return {QPointF(ink.topLeft()) / scale, QSizeF(ink.size()) / scale};
}

// The ink of `text` drawn alone, black on white, in `font` at `scale` device pixels a pixel.
QSizeF GlyphInk(const QFont& font, const QString& text, qreal scale) {
    const QFontMetricsF metrics(font);
    const QSize size(qCeil(metrics.horizontalAdvance(text) + 2 * metrics.height()),
                     qCeil(3 * metrics.height()));
    QImage image(size * scale, QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPointF(metrics.height(), 2 * metrics.height()), text);
    painter.end();
    return Ink(image, QRect(QPoint(0, 0), size)).size();
}

// Whether `text`, drawn by `control` in `area` of itself, shows whole: the font's full line
// fits the area's height, its advance the width, and the ink is as wide and as tall as the
// glyphs' own and clear of the `clipped` edges, where it would be cut. Empty when it does,
// else what is wrong.
QString CutText(QWidget* control, const QString& text, const QRect& area, Qt::Edges clipped) {
    const QFontMetricsF metrics(control->font());
    const QImage drawn = control->grab().toImage();
    const QRectF ink = Ink(drawn, area);
    const QSizeF glyphs = GlyphInk(control->font(), text, drawn.devicePixelRatio());
    const QString where = QString("%1 \"%2\" at %3 pt in %4x%5: ")
                              .arg(control->objectName(), text)
                              .arg(control->font().pointSizeF())
                              .arg(area.width())
                              .arg(area.height());
    if (metrics.height() > area.height()) {
        return where + QString("line %1 high").arg(metrics.height());
    }
    if (metrics.horizontalAdvance(text) > area.width()) {
        return where + QString("advance %1").arg(metrics.horizontalAdvance(text));
    }
    // Where a glyph's edge falls between pixels may differ by one; a clipped sign or digit
    // takes more than that.
    constexpr qreal kEdge = 1;
    if (ink.width() < glyphs.width() - kEdge || ink.height() < glyphs.height() - kEdge) {
        return where + QString("ink %1x%2 of %3x%4")
                           .arg(ink.width())
                           .arg(ink.height())
                           .arg(glyphs.width())
                           .arg(glyphs.height());
    }
    if ((clipped.testFlag(Qt::LeftEdge) && ink.left() <= area.left()) ||
        (clipped.testFlag(Qt::RightEdge) && ink.right() >= area.right() + 1) ||
        (clipped.testFlag(Qt::TopEdge) && ink.top() <= area.top()) ||
        (clipped.testFlag(Qt::BottomEdge) && ink.bottom() >= area.bottom() + 1)) {
        return where + QString("ink reaches the edge at %1,%2 %3x%4")
                           .arg(ink.x())
                           .arg(ink.y())
                           .arg(ink.width())
                           .arg(ink.height());
    }
    return {};
}

}  // namespace

// Drives a fresh, shown and active Form1 per test, only as a user would.
class WindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init() { showForm(); }
    void cleanup();

    void startsEmptyWithItsTexts();
    void geometry_data();
    void geometry();
    void labelsReadableUnderTheBoxes();
    void fitsTheDefaultFont_data();
    void fitsTheDefaultFont();
    void fixedFrame();
    void ownTitleBarNeitherMaximizesNorMinimizes();
    void closesRightAfterDrawing();
    void tabCycle();

    void resultBoxIgnoresEditing_data();
    void resultBoxIgnoresEditing();
    void resultBoxSelectsAndCopies();
    void resultBoxRefusesDrops();
    void doubleClickSelectsTheWholeNumber_data();
    void doubleClickSelectsTheWholeNumber();

    void enterAndEscapePressNothing_data();
    void enterAndEscapePressNothing();
    void rollShowsCountInRange_data();
    void rollShowsCountInRange();
    void badTraitLeavesResult_data();
    void badTraitLeavesResult();

    void hostileTraitTexts_data();
    void hostileTraitTexts();
    void lineBreaksAroundTheNumber_data();
    void lineBreaksAroundTheNumber();
    void refusesWhatWouldMakeItTooLong_data();
    void refusesWhatWouldMakeItTooLong();
    void traitEditedBetweenRolls();
    void contextMenuInTheUsersLanguage();

    void accessibleNamesAndStates_data();
    void accessibleNamesAndStates();

private:
    void showForm();
    void endForm();
    QStringList cutTexts();
    void verifyTipCoversNothing();
    void typeTrait(const QString& text);
    void pasteTrait(const QString& text);
    void verifyCountFor(int dice);
    void verifyShownFor(const QString& trait, const QString& before);
    void pressRollIt() { QTest::mouseClick(Command1, Qt::LeftButton); }
    // The failure tip, a window of its own that the form owns.
    QLabel* tip() const { return form->findChild<QLabel*>("tip"); }

    QFont machineFont;
    std::unique_ptr<Form1> form;
    QLabel* Label1 = nullptr;
    QLineEdit* Text1 = nullptr;
    QLineEdit* Text2 = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* Command1 = nullptr;
};

// QTest marks its process as a test's (QT_QTESTLIB_RUNNING). Qt 6.11's Wayland plugin, unlike
// 6.8's, then answers each expose that a window draws no frame for with a blank frame of its own
// at the window's size, which no program that a user starts is given. While the window refuses a
// maximized state it draws nothing (RefuseState), and Qt may acknowledge Weston's maximized
// configure before the window is mapped afresh: that blank frame would then end the connection,
// where the program in a user's hands shows no frame and lives. Qt reads the mark once, at the
// first expose of any window, so the mark goes before any window shows.
void WindowTest::initTestCase() {
#if QT_VERSION >= QT_VERSION_CHECK(6, 9, 0)
    qunsetenv("QT_QTESTLIB_RUNNING");
#endif
    machineFont = QApplication::font();
}

void WindowTest::showForm() {
    endForm();
    form = std::make_unique<Form1>();
    Label1 = form->findChild<QLabel*>("Label1");
    Text1 = form->findChild<QLineEdit*>("Text1");
    Text2 = form->findChild<QLineEdit*>("Text2");
    Label2 = form->findChild<QLabel*>("Label2");
    Command1 = form->findChild<QPushButton*>("Command1");
    QVERIFY(Label1 && Text1 && Text2 && Label2 && Command1);
    form->show();
    if (QGuiApplication::platformName() == "wayland") {
        // Qt 6.4 cannot ask a Wayland compositor to activate a window, so qWaitForWindowActive
        // only waits for it to show; the compositor activates it itself. isActiveWindow() takes
        // the compositor's word as soon as it comes, before the application has made the window
        // active and given a control the focus.
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QTRY_COMPARE(QApplication::activeWindow(), form.get());
    } else {
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }
}

void WindowTest::cleanup() {
    endForm();
    QApplication::setFont(machineFont);
}

// Hides the form and its tip as the program hides its windows, once Qt is done with their
// frames, before destroying them: a window destroyed while shown is hidden there and then.
void WindowTest::endForm() {
    if (!form) {
        return;
    }
    for (QWidget* window : {static_cast<QWidget*>(tip()), static_cast<QWidget*>(form.get())}) {
        AfterFrame(window, [window] { window->hide(); });
        QTRY_VERIFY(!window->isVisible());
    }
    form.reset();
}

// Every text of the window as it is drawn now, with what cuts it: the labels before their
// boxes, the widest texts of a valid trait and of its results in their boxes, and the caption
// in the button. No control has the focus, so no caret or focus frame adds to the ink.
QStringList WindowTest::cutTexts() {
    if (QWidget* focus = QApplication::focusWidget()) {
        focus->clearFocus();
    }
    QStringList cut;
    for (QLabel* label : {Label1, Label2}) {
        const QRect room(0, 0, label->buddy()->x() - label->x(), label->height());
        cut << CutText(label, label->text(), room, Qt::RightEdge | Qt::TopEdge | Qt::BottomEdge);
    }
    const std::pair<QLineEdit*, const char*> shown[] = {
        {Text2, "-32768"}, {Text1, "-32767"}, {Text1, "65534"}};
    for (const auto& [box, text] : shown) {
        box->setText(text);  // the caret at the end, as after typing it
        cut << CutText(box, text, TextRoom(box),
                       Qt::LeftEdge | Qt::RightEdge | Qt::TopEdge | Qt::BottomEdge);
        box->clear();
    }
    cut << CutText(Command1, Command1->text(), TextRoom(Command1),
                   Qt::LeftEdge | Qt::RightEdge | Qt::TopEdge | Qt::BottomEdge);
    cut.removeAll(QString());
    return cut;
}

// The failure tip is up, on the screen, and over none of the window's controls nor under the
// pointer, which would hide it again.
void WindowTest::verifyTipCoversNothing() {
    QTRY_VERIFY(tip()->isVisible());
    QCOMPARE(tip()->font(), form->font());
    const QRect placed = tip()->geometry();
    QVERIFY2(form->screen()->availableGeometry().contains(placed),
             qPrintable(QString("%1,%2 %3x%4")
                            .arg(placed.x())
                            .arg(placed.y())
                            .arg(placed.width())
                            .arg(placed.height())));
    for (const QWidget* control : form->findChildren<QWidget*>()) {
        if (control->isWindow()) {
            continue;  // the tip itself, a window that Qt makes a child of the box it is about
        }
        const QRect onScreen(control->mapToGlobal(QPoint(0, 0)), control->size());
        QVERIFY2(!placed.intersects(onScreen), qPrintable(control->objectName()));
    }
    QVERIFY(!placed.contains(QCursor::pos(form->screen())));
}

void WindowTest::typeTrait(const QString& text) {
    TypeInto(Text2, text);
}

void WindowTest::pasteTrait(const QString& text) {
    QApplication::clipboard()->setText(text);
    QTest::mouseClick(Text2, Qt::LeftButton);
    QTest::keyClick(Text2, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(Text2, Qt::Key_V, Qt::ControlModifier);
}

// The result box shows a roll of `dice` dice: plain decimal text in -dice..2*dice.
void WindowTest::verifyCountFor(int dice) {
    bool isNumber = false;
    const int shown = Text1->text().toInt(&isNumber);
    QVERIFY2(isNumber && -dice <= shown && shown <= 2 * dice, qPrintable(Text1->text()));
    QCOMPARE(Text1->text(), QString::number(shown));  // no sign, blank or leading zero
}

// After a press of "Roll It": what the roll core says the trait text must give.
void WindowTest::verifyShownFor(const QString& trait, const QString& before) {
    const std::optional<std::int16_t> dice = korvella::ParseTrait(trait.toStdString());
    if (dice) {
        verifyCountFor(std::max(int{*dice}, 0));
    } else {
        QCOMPARE(Text1->text(), before);
    }
}

void WindowTest::startsEmptyWithItsTexts() {
    QCOMPARE(form->windowTitle(), QString("Korvella"));
    QCOMPARE(Label1->text(), QString("Successes:"));
    QCOMPARE(Label2->text(), QString("Trait Value:"));
    QCOMPARE(Command1->text(), QString("Roll It"));
    QVERIFY(Text1->text().isEmpty());
    QVERIFY(Text2->text().isEmpty());
    QCOMPARE(QApplication::focusWidget(), Text1);
}

void WindowTest::geometry_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("twips");

    QTest::addRow("Label1") << "Label1" << Twips(360, 120, 975, 255);
    QTest::addRow("Text1") << "Text1" << Twips(1320, 120, 1215, 285);
    QTest::addRow("Text2") << "Text2" << Twips(1320, 1200, 1215, 285);
    QTest::addRow("Label2") << "Label2" << Twips(360, 1200, 1215, 255);
    QTest::addRow("Command1") << "Command1" << Twips(120, 1800, 2895, 375);
    QTest::addRow("client area") << "" << Twips(0, 0, 3150, 2400);
}

void WindowTest::geometry() {
    QFETCH(QString, name);
    QFETCH(QRect, twips);

    QWidget* widget = name.isEmpty() ? form.get() : form->findChild<QWidget*>(name);
    QCOMPARE(widget->geometry().size(), twips.size());
    if (widget != form.get()) {
        QCOMPARE(widget->pos(), twips.topLeft());
    }
    // Scaling keeps the layout and multiplies the device pixels: run once more under
    // QT_SCALE_FACTOR=2.
    const qreal scale = qEnvironmentVariable("QT_SCALE_FACTOR", "1").toDouble();
    QCOMPARE(widget->devicePixelRatioF(), scale);
    QCOMPARE(widget->grab().size(), twips.size() * scale);
}

void WindowTest::labelsReadableUnderTheBoxes() {
    // The boxes lie above the labels where they overlap...
    QCOMPARE(form->childAt(Text1->x() + 1, Label1->y() + 1), Text1);
    QCOMPARE(form->childAt(Text2->x() + 1, Label2->y() + 1), Text2);
    // ...so each label's text must end before its box begins.
    for (const QLabel* label : {Label1, Label2}) {
        QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <=
                     label->buddy()->x() - label->x(),
                 qPrintable(label->text()));
    }
}

void WindowTest::fitsTheDefaultFont_data() {
    QTest::addColumn<QString>("family");
    QTest::addColumn<qreal>("points");

    for (const QString family : {"DejaVu Sans", "Noto Sans"}) {
        for (const qreal points : {9.0, 11.0, 16.0, 24.0}) {
            QTest::addRow("%s %g pt", qPrintable(family), points) << family << points;
        }
    }
}

void WindowTest::fitsTheDefaultFont() {
    QFETCH(QString, family);
    QFETCH(qreal, points);

    QFont font(family);
    font.setPointSizeF(points);
    QApplication::setFont(font);
    showForm();
    QVERIFY2(QFontInfo(form->font()).family() == family, "scripts/lib.sh installs the fonts");

    // One size for the whole window, the user's own or below it; at Qt's default of 9 pt, no
    // smaller than the labels always had. The tip, a window of its own, takes it when it shows.
    const QFont fitted = form->font();
    for (const QWidget* control : form->findChildren<QWidget*>()) {
        if (control->isWindow()) {
            continue;
        }
        QCOMPARE(control->font().pointSizeF(), fitted.pointSizeF());
        QCOMPARE(control->font().family(), family);
    }
    QVERIFY(fitted.pointSizeF() <= points);
    QVERIFY2(fitted.pointSizeF() >= std::min(points, 8.5), qPrintable(fitted.toString()));

    const QStringList cut = cutTexts();
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join("; ")));
    // ...and the largest such: half a point more cuts something.
    if (fitted.pointSizeF() + 0.5 <= points) {
        QFont larger = fitted;
        larger.setPointSizeF(fitted.pointSizeF() + 0.5);
        form->setFont(larger);
        QVERIFY2(!cutTexts().isEmpty(), qPrintable(larger.toString()));
        form->setFont(fitted);
    }

    // The tip by mouse, with the pointer on "Roll It", and by Space. Where the platform lets no
    // program move the pointer (Wayland), it stays wherever it is.
    const QPoint onButton = Command1->mapToGlobal(Command1->rect().center());
    QCursor::setPos(form->screen(), onButton);
    const bool pointerMoves = QCursor::pos(form->screen()) == onButton;
    if (pointerMoves) {
        QTRY_VERIFY(Command1->underMouse());
    }
    typeTrait("-32768x");
    pressRollIt();
    verifyTipCoversNothing();
    if (QTest::currentTestFailed()) {
        return;
    }
    Command1->setFocus(Qt::TabFocusReason);  // a change of focus hides the tip at once
    QTest::keyClick(Command1, Qt::Key_Space);
    verifyTipCoversNothing();
    if (QTest::currentTestFailed()) {
        return;
    }
    // Space again, with the pointer resting in the gap between the boxes where the tip goes.
    if (!pointerMoves) {
        QSKIP("the platform lets no program move the pointer");
    }
    Text2->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(!tip()->isVisible());
    QCursor::setPos(
        form->screen(),
        form->mapToGlobal(QPoint(Text2->x() + 20, (Text1->geometry().bottom() + Text2->y()) / 2)));
    QTRY_VERIFY(!Command1->underMouse());
    Command1->setFocus(Qt::TabFocusReason);
    QTest::keyClick(Command1, Qt::Key_Space);
    verifyTipCoversNothing();
    QVERIFY(Text1->text().isEmpty());
}

void WindowTest::fixedFrame() {
    const Qt::WindowFlags flags = form->windowFlags();
    QVERIFY(flags.testFlags(Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testAnyFlags(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    QCOMPARE(form->minimumSize(), form->maximumSize());

    const QSize size = form->size();
    form->resize(size * 2);
    QCOMPARE(form->size(), size);
}

// How the compositor shows the window since `request`, from Weston's protocol stream `log`:
// empty when the window's toplevel was last configured in the normal state (with no size of
// the compositor's, as a maximized one has), has shown a frame in it, and has the window
// geometry it had before the request; with `afresh`, a toplevel made since the request that
// asked for no state. Else what the compositor saw instead.
QString ShownNormally(const QString& log, const QString& request, bool afresh) {
    const qsizetype asked = log.lastIndexOf(request);
    if (asked < 0) {
        return request + " never reached the compositor";
    }
    // The window's own lines, before the request and since: Weston names each line's client.
    static const QRegularExpression client(R"(client (0x[0-9a-f]+) )");
    const QString line = log.mid(log.lastIndexOf('\n', asked) + 1).section('\n', 0, 0);
    const QString window = client.match(line).captured(1);
    const auto own = [&window](const QString& lines) {
        QString kept;
        for (const QString& line : lines.split('\n')) {
            if (client.match(line).captured(1) == window) {
                kept += line + '\n';
            }
        }
        return kept;
    };
    const QString before = own(log.left(asked));
    const QString since = own(log.mid(asked));
    if (afresh) {
        static const QRegularExpression made(R"(get_toplevel\(new id (xdg_toplevel@\d+)\))");
        QRegularExpressionMatch toplevel;
        if (since.lastIndexOf(made, -1, &toplevel) < 0) {
            return "no new toplevel since " + request;
        }
        const QString id = toplevel.captured(1);
        for (const char* state : {".set_minimized()", ".set_maximized()", ".set_fullscreen("}) {
            if (since.mid(toplevel.capturedEnd()).contains(id + state)) {
                return "the new toplevel asked " + id + state;
            }
        }
    }
    // The last configure normal, and a frame shown since the first normal one after any other.
    static const QRegularExpression configure(R"(xdg_toplevel@\d+\.configure\((\d+), (\d+), )");
    qsizetype normal = -1;
    bool normalLast = false;
    for (auto it = configure.globalMatch(since); it.hasNext();) {
        const QRegularExpressionMatch configured = it.next();
        normalLast = configured.captured(1) == "0" && configured.captured(2) == "0";
        if (!normalLast) {
            normal = -1;
        } else if (normal < 0) {
            normal = configured.capturedEnd();
        }
    }
    if (!normalLast) {
        return "not configured in the normal state since " + request;
    }
    if (!since.mid(normal).contains(".commit()")) {
        return "no frame shown in the normal state";
    }
    static const QRegularExpression geometry(R"(set_window_geometry\((\d+, \d+, \d+, \d+)\))");
    QRegularExpressionMatch was;
    QRegularExpressionMatch is;
    if (before.lastIndexOf(geometry, -1, &was) < 0 || since.lastIndexOf(geometry, -1, &is) < 0) {
        return "no window geometry before and since " + request;
    }
    if (is.captured(1) != was.captured(1)) {
        return "window geometry " + is.captured(1) + " since " + request + ", " + was.captured(1) +
               " before";
    }
    return {};
}

// On Wayland Qt draws the title bar itself, minimize and maximize boxes included; their clicks
// set the window's state, as here. The compositor's own log shows what the user sees: the
// window back in its own size, and after minimizing it a new surface, since Wayland has no
// way out of minimized. A frame the compositor does not accept for the state it configured
// ends the program, so the window is typed into and repainted afterwards.
void WindowTest::ownTitleBarNeitherMaximizesNorMinimizes() {
    if (QGuiApplication::platformName() != "wayland") {
        QSKIP("The window manager draws the title bar here; app_test asks it to maximize");
    }
    QProcess protocol;  // Weston's protocol stream; it begins with weston-debug's own requests
    protocol.start("weston-debug", {"proto"});
    QVERIFY(protocol.waitForStarted());
    const auto stop = qScopeGuard([&protocol] {
        protocol.kill();
        protocol.waitForFinished();
    });
    QString log;
    QTRY_VERIFY(
        (log += QString::fromUtf8(protocol.readAllStandardOutput())).contains("weston_debug_v1"));
    showForm();  // a new window, so that the stream holds its own size as the compositor sees it

    QWindow* window = form->windowHandle();
    const QSize size = form->size();
    const auto verifyBack = [&](const QString& request, bool afresh) {
        QString wrong;
        QTRY_VERIFY2((log += QString::fromUtf8(protocol.readAllStandardOutput()),
                      wrong = ShownNormally(log, request, afresh), wrong.isEmpty()),
                     qPrintable(wrong + "\n" + log.right(3000)));
        QVERIFY2(!log.contains(".error("), qPrintable(log.right(3000)));
        QVERIFY(window->isVisible());
        QTRY_COMPARE(QApplication::activeWindow(), form.get());
        QCOMPARE(form->windowState(), Qt::WindowNoState);
        QCOMPARE(window->windowStates(), Qt::WindowNoState);
        QCOMPARE(form->size(), size);
    };

    struct Refused {
        Qt::WindowState state;
        const char* request;
        bool afresh;
        int dice;
    };
    for (const auto& [state, request, afresh, dice] :
         {Refused{Qt::WindowMaximized, ".set_maximized()", false, 12},
          Refused{Qt::WindowMinimized, ".set_minimized()", true, 3}}) {
        window->setWindowState(state);
        verifyBack(request, afresh);
        if (QTest::currentTestFailed()) {
            return;
        }
        // Typing repaints the window: a frame that the compositor would refuse ends the program.
        typeTrait(QString::number(dice));
        pressRollIt();
        verifyCountFor(dice);
    }
    log += QString::fromUtf8(protocol.readAllStandardOutput());
    QVERIFY2(!log.contains(".error("), qPrintable(log.right(3000)));
}

// The close box, Qt's own on Wayland, closes the window through its QWindow, as here, even
// straight after typing has repainted it.
void WindowTest::closesRightAfterDrawing() {
    typeTrait("4");
    form->windowHandle()->close();
    QTRY_VERIFY(!form->isVisible());
}

void WindowTest::tabCycle() {
    QCOMPARE(QApplication::focusWidget(), Text1);
    for (QWidget* next : {static_cast<QWidget*>(Text2), static_cast<QWidget*>(Command1),
                          static_cast<QWidget*>(Text1)}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
    QTest::keyClick(Text1, Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), Command1);
}

void WindowTest::resultBoxIgnoresEditing_data() {
    QTest::addColumn<QTestEventList>("events");

    QTestEventList typing;
    typing.addKeyClicks("123");
    QTest::addRow("typing") << typing;

    QTestEventList replacing;
    replacing.addKeyClick(Qt::Key_A, Qt::ControlModifier);
    replacing.addKeyClicks("9");
    QTest::addRow("select all and type") << replacing;

    QTestEventList pasting;
    pasting.addKeyClick(Qt::Key_V, Qt::ControlModifier);
    QTest::addRow("paste") << pasting;

    QTestEventList cutting;
    cutting.addKeyClick(Qt::Key_A, Qt::ControlModifier);
    cutting.addKeyClick(Qt::Key_X, Qt::ControlModifier);
    QTest::addRow("cut") << cutting;

    QTestEventList erasing;
    erasing.addKeyClick(Qt::Key_End);
    erasing.addKeyClick(Qt::Key_Backspace);
    erasing.addKeyClick(Qt::Key_Home);
    erasing.addKeyClick(Qt::Key_Delete);
    QTest::addRow("backspace and delete") << erasing;
}

void WindowTest::resultBoxIgnoresEditing() {
    QFETCH(QTestEventList, events);

    typeTrait("0");
    pressRollIt();
    QCOMPARE(Text1->text(), QString("0"));
    QApplication::clipboard()->setText("77");

    QTest::mouseClick(Text1, Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), Text1);
    events.simulate(Text1);
    QCOMPARE(Text1->text(), QString("0"));
}

void WindowTest::resultBoxSelectsAndCopies() {
    typeTrait("-5");
    pressRollIt();
    QCOMPARE(Text1->text(), QString("0"));

    QTest::mouseClick(Text1, Qt::LeftButton);
    QTest::keyClick(Text1, Qt::Key_End);
    QCOMPARE(Text1->cursorPosition(), 1);
    QTest::keyClick(Text1, Qt::Key_Home);
    QCOMPARE(Text1->cursorPosition(), 0);
    QTest::keyClick(Text1, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(Text1->selectedText(), QString("0"));
    QApplication::clipboard()->clear();
    QTest::keyClick(Text1, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QString("0"));
}

void WindowTest::resultBoxRefusesDrops() {
    QMimeData data;
    data.setText("42");
    const QPoint at = Text1->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Text1, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Text1, &move);
    QVERIFY(!move.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Text1, &drop);
    QVERIFY(Text1->text().isEmpty());
}

void WindowTest::doubleClickSelectsTheWholeNumber_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("clicked");  // the character double-clicked on
    QTest::addColumn<QString>("selected");

    // clang-format off
    QTest::addRow("result -2 on its digit") << "Text1" << "-2" << 1 << "-2";
    QTest::addRow("result -2 on its sign") << "Text1" << "-2" << 0 << "-2";
    QTest::addRow("result 12") << "Text1" << "12" << 0 << "12";
    QTest::addRow("trait -32768") << "Text2" << "-32768" << 3 << "-32768";
    QTest::addRow("trait +5") << "Text2" << "+5" << 1 << "+5";
    QTest::addRow("trait with blanks around") << "Text2" << "  -7  " << 3 << "-7";
    // A minus right after a digit is no sign, and a word that is no number stays Qt's word.
    QTest::addRow("trait 4-2 on the 2") << "Text2" << "4-2" << 2 << "2";
    QTest::addRow("trait word") << "Text2" << "ab -3" << 1 << "ab";
    // clang-format on
}

// What the user selects, copies and leaves in the X11 selection with a double-click.
void WindowTest::doubleClickSelectsTheWholeNumber() {
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(int, clicked);
    QFETCH(QString, selected);

    auto* target = form->findChild<QLineEdit*>(box);
    QVERIFY(target);
    // The result box shows what a roll writes there; any count will do for its selection.
    target->setText(text);
    const auto caretX = [target](int at) {
        target->setCursorPosition(at);
        return target->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    };
    const QPoint on((caretX(clicked) + caretX(clicked + 1)) / 2, target->height() / 2);
    target->setCursorPosition(0);
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->clear();
    if (clipboard->supportsSelection()) {
        clipboard->clear(QClipboard::Selection);
    }

    // QTest's double-click ends on the second press; the user lets go of the button after it.
    QTest::mouseDClick(target, Qt::LeftButton, {}, on);
    QTest::mouseRelease(target, Qt::LeftButton, {}, on);
    QCOMPARE(target->selectedText(), selected);
    if (clipboard->supportsSelection()) {
        QCOMPARE(clipboard->text(QClipboard::Selection), selected);
    }
    QTest::keyClick(target, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(clipboard->text(), selected);
    QCOMPARE(target->text(), text);
    QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(target->selectedText(), text);
}

void WindowTest::enterAndEscapePressNothing_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");

    for (const char* focus : {"Text1", "Text2", "Command1"}) {
        QTest::addRow("Return in %s", focus) << focus << int(Qt::Key_Return);
        QTest::addRow("Enter in %s", focus) << focus << int(Qt::Key_Enter);
        QTest::addRow("Escape in %s", focus) << focus << int(Qt::Key_Escape);
    }
}

void WindowTest::enterAndEscapePressNothing() {
    QFETCH(QString, focus);
    QFETCH(int, key);

    typeTrait("5");
    QWidget* target = form->findChild<QWidget*>(focus);
    target->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), target);
    QTest::keyClick(target, Qt::Key(key));
    QVERIFY(Text1->text().isEmpty());
    QVERIFY(form->isVisible());
}

void WindowTest::rollShowsCountInRange_data() {
    QTest::addColumn<QString>("trait");
    QTest::addColumn<int>("dice");
    QTest::addColumn<bool>("bySpace");

    QTest::addRow("one die, mouse") << "1" << 1 << false;
    QTest::addRow("seven dice, mouse") << "7" << 7 << false;
    QTest::addRow("seven dice, space") << "7" << 7 << true;
    QTest::addRow("largest trait, mouse") << "32767" << 32767 << false;
    QTest::addRow("zero, mouse") << "0" << 0 << false;
    QTest::addRow("negative, space") << "-5" << 0 << true;
    QTest::addRow("blanks and sign") << " +3 " << 3 << false;
}

void WindowTest::rollShowsCountInRange() {
    QFETCH(QString, trait);
    QFETCH(int, dice);
    QFETCH(bool, bySpace);

    typeTrait(trait);
    if (bySpace) {
        Command1->setFocus(Qt::TabFocusReason);
        QTest::keyClick(Command1, Qt::Key_Space);
    } else {
        pressRollIt();
    }
    verifyCountFor(dice);
}

void WindowTest::badTraitLeavesResult_data() {
    QTest::addColumn<QString>("earlier");
    QTest::addColumn<QString>("trait");

    // clang-format off
    QTest::addRow("empty, nothing rolled yet") << "" << "";
    QTest::addRow("empty") << "0" << "";
    QTest::addRow("blank") << "0" << "   ";
    QTest::addRow("letters") << "0" << "abc";
    QTest::addRow("fraction") << "0" << "1.5";
    QTest::addRow("above largest") << "0" << "40000";
    QTest::addRow("below smallest") << "0" << "-40000";
    // clang-format on
}

void WindowTest::badTraitLeavesResult() {
    QFETCH(QString, earlier);
    QFETCH(QString, trait);

    if (!earlier.isEmpty()) {
        typeTrait(earlier);
        pressRollIt();
    }
    const QString shown = Text1->text();
    typeTrait(trait);
    pressRollIt();
    QCOMPARE(Text1->text(), shown);
    QCOMPARE(Text2->text(), trait);
    QVERIFY(form->isVisible());
    QTRY_VERIFY(tip()->isVisible());
    QCOMPARE(tip()->text(), QString("Type a whole number from -32768 to 32767."));
    // Over no control and on the screen: one under the pointer that has just pressed "Roll It"
    // would vanish at once.
    verifyTipCoversNothing();
}

void WindowTest::hostileTraitTexts_data() {
    QTest::addColumn<QString>("text");

    // The longest texts the box takes.
    QTest::addRow("as many digits as it takes") << QString(TraitBox::kMaxLength, '9');
    QTest::addRow("zeros up to a 7 at the end") << QString(TraitBox::kMaxLength - 1, '0') + '7';
    QTest::addRow("NULs") << QString(3, QChar(0)) + '5';
    QTest::addRow("combining marks") << QString::fromUtf8("5\u0301\u0308");
    QTest::addRow("right-to-left marks") << QString::fromUtf8("\u200f5\u200f");
    QTest::addRow("right-to-left override") << QString::fromUtf8("\u202e21");
    QTest::addRow("unpaired surrogate") << QString(QChar(0xd800)) + '5';
}

void WindowTest::hostileTraitTexts() {
    QFETCH(QString, text);
    if (QGuiApplication::platformName() == "wayland" &&
        QTest::currentDataTag() == QString("unpaired surrogate")) {
        QSKIP("The Wayland clipboard carries UTF-8, which has no lone surrogates");
    }

    typeTrait("0");
    pressRollIt();
    pasteTrait(text);
    pressRollIt();
    QCOMPARE(Text2->text(), text);  // whole: nothing is cut
    verifyShownFor(text, "0");
    QVERIFY(form->isVisible());
}

// A number copied from a spreadsheet cell or a terminal line brings its line break along.
void WindowTest::lineBreaksAroundTheNumber_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("dice");  // -1: rolls nothing

    QTest::addRow("line feed after") << "12\n" << 12;
    QTest::addRow("CR LF after") << "12\r\n" << 12;
    QTest::addRow("CR LF around") << "\r\n12\r\n" << 12;
    QTest::addRow("line feed inside") << "1\n2" << -1;
}

void WindowTest::lineBreaksAroundTheNumber() {
    QFETCH(QString, text);
    QFETCH(int, dice);

    typeTrait("0");
    pressRollIt();
    pasteTrait(text);
    QCOMPARE(Text2->text(), text);
    pressRollIt();
    if (dice < 0) {
        QCOMPARE(Text1->text(), QString("0"));
        QTRY_VERIFY(tip()->isVisible());
        QCOMPARE(tip()->text(), QString("Type a whole number from -32768 to 32767."));
    } else {
        verifyCountFor(dice);
        QVERIFY(!tip()->isVisible());
    }
}

// Every way of putting text into the trait box: what keeps it within its limit goes in whole,
// what would pass the limit is refused whole, said so, and the box keeps what it had, with its
// caret and selection where they were: the caret within the text, or both characters selected
// where even a paste over them would be too long (an input method's composition takes the
// selection's place as it starts, before anything is refused).
void WindowTest::refusesWhatWouldMakeItTooLong_data() {
    QTest::addColumn<QString>("way");
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("taken");

    const int room = TraitBox::kMaxLength - 2;  // after the "12" already there
    for (const char* way :
         {"Ctrl+V", "Shift+Insert", "menu", "middle button", "drop", "input method"}) {
        QTest::addRow("%s, up to the limit", way) << way << room << true;
        QTest::addRow("%s, one past it", way) << way << room + 1 << false;
        QTest::addRow("%s, 10 MB", way) << way << 10'000'000 << false;
    }
    // Offered as UTF-8 alone, as other programs offer text: a paste of more than three bytes
    // for each character of room is refused before it is turned into text.
    for (const char* way : {"Ctrl+V, UTF-8", "Ctrl+V, UTF-8 CJK"}) {
        QTest::addRow("%s, up to the limit", way) << way << room << true;
        QTest::addRow("%s, one past it", way) << way << room + 1 << false;
        QTest::addRow("%s, 10 MB", way) << way << 10'000'000 / 3 << false;
    }
    QTest::addRow("Ctrl+V over all of a full box") << "Ctrl+V, all selected" << 1000 << true;
    QTest::addRow("typing up to the limit") << "typing" << room << true;
    QTest::addRow("typing past it") << "typing" << room + 1 << false;
}

void WindowTest::refusesWhatWouldMakeItTooLong() {
    QFETCH(QString, way);
    QFETCH(int, length);
    QFETCH(bool, taken);

    QString pasted(length, '0');
    pasted[length - 1] = '7';
    QString before = "12";
    QString after = taken ? before + pasted : before;
    typeTrait(before);
    // A click or a drop puts the caret where the pointer is.
    const bool keepsCaret = !taken && way != "middle button" && way != "drop";
    const bool selected = length > 1000 && way != "input method";
    if (keepsCaret) {
        if (selected) {
            Text2->setSelection(0, 2);
        } else {
            Text2->setCursorPosition(1);
        }
    }
    const auto clipboard = QApplication::clipboard();
    clipboard->setText(pasted);
    if (way == "Ctrl+V") {
        QTest::keyClick(Text2, Qt::Key_V, Qt::ControlModifier);
    } else if (way == "Ctrl+V, all selected") {
        before = QString(TraitBox::kMaxLength, '5');
        typeTrait(before);
        after = pasted;
        QTest::keyClick(Text2, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(Text2, Qt::Key_V, Qt::ControlModifier);
    } else if (way.startsWith("Ctrl+V, UTF-8")) {
        if (way.endsWith("CJK")) {
            pasted = QString(length, QChar(0x6f22));  // three bytes each in UTF-8
            after = taken ? before + pasted : before;
        }
        auto* offered = new QMimeData;
        offered->setData("text/plain;charset=utf-8", pasted.toUtf8());
        clipboard->setMimeData(offered);
        QTest::keyClick(Text2, Qt::Key_V, Qt::ControlModifier);
    } else if (way == "Shift+Insert") {
        QTest::keyClick(Text2, Qt::Key_Insert, Qt::ShiftModifier);
    } else if (way == "menu") {
        QMenu* const menu = OpenContextMenu(Text2);
        QVERIFY(menu);
        const QList<QAction*> actions = menu->actions();
        const auto paste = std::find_if(actions.begin(), actions.end(), [](QAction* action) {
            return action->text().startsWith(QLineEdit::tr("&Paste"));
        });
        QVERIFY(paste != actions.end());
        // Chosen from the keyboard: on Wayland, Qt 6.8 menus ignored a synthetic click.
        menu->setActiveAction(*paste);
        QTest::keyClick(menu, Qt::Key_Return);
        QTRY_VERIFY(!QApplication::activePopupWidget());
    } else if (way == "middle button") {
        if (!clipboard->supportsSelection()) {
            QSKIP("The platform has no selection to paste");
        }
        clipboard->setText(pasted, QClipboard::Selection);
        QTest::mouseClick(Text2, Qt::MiddleButton, {}, Text2->rect().center());
    } else if (way == "drop") {
        QMimeData data;
        data.setText(pasted);
        const QPoint at = Text2->rect().center();  // behind the "12"
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Text2, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Text2, &move);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Text2, &drop);
        QCOMPARE(drop.isAccepted(), taken);
    } else if (way == "input method") {
        QInputMethodEvent compose("0", {});
        QApplication::sendEvent(Text2, &compose);
        QInputMethodEvent commit;
        commit.setCommitString(pasted);
        QApplication::sendEvent(Text2, &commit);
    } else if (way == "typing") {
        Text2->setText(before + pasted.left(length - 1));
        after = Text2->text() + (taken ? "7" : "");
        if (keepsCaret) {
            Text2->setCursorPosition(1);
        }
        QTest::keyClick(Text2, Qt::Key_7);
    }

    QCOMPARE(Text2->text().size(), after.size());
    QCOMPARE(Text2->text(), after);
    if (keepsCaret) {
        QCOMPARE(Text2->selectedText(), selected ? QString("12") : QString());
        QCOMPARE(Text2->cursorPosition(), selected ? 2 : 1);
    }
    if (taken) {
        // Whole, as a copy out of it shows.
        QTest::keyClick(Text2, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(Text2, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(clipboard->text(), after);
        QVERIFY(!tip()->isVisible());
        pressRollIt();
        verifyShownFor(after, "");
        return;
    }
    QTRY_VERIFY(tip()->isVisible());
    QCOMPARE(
        tip()->text(),
        QString("Too long: the trait box holds at most %1 characters.").arg(TraitBox::kMaxLength));
    verifyTipCoversNothing();
    if (way != "typing") {
        // Nothing of it went in to be undone: the last step to undo is the typing.
        QTest::keyClick(Text2, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Text2->text(), QString());
    }
}

void WindowTest::traitEditedBetweenRolls() {
    typeTrait("12");
    pressRollIt();
    verifyCountFor(12);

    QTest::keyClick(Text2, Qt::Key_Backspace);
    pressRollIt();
    verifyCountFor(1);

    const QString shown = Text1->text();
    QTest::keyClicks(Text2, "x");
    pressRollIt();
    QCOMPARE(Text1->text(), shown);

    QTest::keyClick(Text2, Qt::Key_Home);
    QTest::keyClick(Text2, Qt::Key_Minus);
    QTest::keyClick(Text2, Qt::Key_End);
    QTest::keyClick(Text2, Qt::Key_Backspace);
    QCOMPARE(Text2->text(), QString("-1"));
    pressRollIt();
    QCOMPARE(Text1->text(), QString("0"));
}

// Qt's own texts follow the user's language, German here, as the program loads them at start;
// the trait box still refuses from its translated menu what would make it too long.
void WindowTest::contextMenuInTheUsersLanguage() {
    const QLocale german(QLocale::German, QLocale::Germany);
    QTranslator catalogue;
    QVERIFY2(catalogue.load(german, "qtbase", "_",
                            QLibraryInfo::path(QLibraryInfo::TranslationsPath)),
             "Qt's German catalogue is not installed (qt6-translations-l10n)");
    const QString paste = catalogue.translate("QLineEdit", "&Paste");
    const QString ctrl = catalogue.translate("QShortcut", "Ctrl");
    QVERIFY(!paste.isEmpty() && paste != "&Paste" && !ctrl.isEmpty() && ctrl != "Ctrl");

    QTranslator* translator = TranslateQtTexts(german);
    QVERIFY(translator);
    const auto untranslate = qScopeGuard([translator] {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    });
    const auto pasteFromMenu = [this, &paste, &ctrl] {
        QMenu* const menu = OpenContextMenu(Text2);
        QVERIFY(menu);
        const QList<QAction*> actions = menu->actions();
        const auto found = std::find_if(actions.begin(), actions.end(), [&paste](QAction* action) {
            return action->text().section(u'\t', 0, 0) == paste;
        });
        QStringList texts;
        for (const QAction* action : actions) {
            texts << action->text();
        }
        QVERIFY2(found != actions.end(), qPrintable(texts.join(" | ")));
        // Its shortcut's name too.
        const QString shortcut = (*found)->text().section(u'\t', 1);
        QVERIFY2(shortcut.startsWith(ctrl + u'+'), qPrintable(shortcut));
        menu->setActiveAction(*found);
        QTest::keyClick(menu, Qt::Key_Return);
        QTRY_VERIFY(!QApplication::activePopupWidget());
    };

    QTest::mouseClick(Text2, Qt::LeftButton);
    QApplication::clipboard()->setText(QString(TraitBox::kMaxLength + 1, u'7'));
    pasteFromMenu();
    if (QTest::currentTestFailed()) {
        return;
    }
    QVERIFY(Text2->text().isEmpty());
    QTRY_VERIFY(tip()->isVisible());
    // The program's own texts stay as they are.
    QVERIFY(tip()->text().startsWith("Too long"));
    QCOMPARE(Label2->text(), QString("Trait Value:"));

    QApplication::clipboard()->setText("12");
    pasteFromMenu();
    if (QTest::currentTestFailed()) {
        return;
    }
    QCOMPARE(Text2->text(), QString("12"));
}

void WindowTest::accessibleNamesAndStates_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("accessibleName");
    QTest::addColumn<bool>("readOnly");

    // clang-format off
    QTest::addRow("result box") << "Text1" << "Successes:" << true;
    QTest::addRow("trait box") << "Text2" << "Trait Value:" << false;
    QTest::addRow("button") << "Command1" << "Roll It" << false;
    // clang-format on
}

void WindowTest::accessibleNamesAndStates() {
    QFETCH(QString, name);
    QFETCH(QString, accessibleName);
    QFETCH(bool, readOnly);

    QAccessibleInterface* control =
        QAccessible::queryAccessibleInterface(form->findChild<QWidget*>(name));
    QVERIFY(control);
    QCOMPARE(control->text(QAccessible::Name), accessibleName);
    QCOMPARE(bool(control->state().readOnly), readOnly);
}

QTEST_MAIN(WindowTest)
#include "window_test.moc"
