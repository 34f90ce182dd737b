#include <QtTest>

#include <QProcess>
#include <QRegularExpression>

namespace {

// The gap between the result box's bottom and the trait box's top, in the window's pixels.
constexpr int kGapTop = (120 + 285) / 15;
constexpr int kGapBottom = 1200 / 15;

}  // namespace

// Starts the real KORVELLA natively on a Wayland compositor that places popups itself, types
// on its seat as a user would, and reads what the program asked of the compositor and got from
// it in libwayland's own protocol log.
class WaylandTest : public QObject {
    Q_OBJECT

private slots:
    // The program runs as a user starts it, without QTest's mark on the process
    // (QT_QTESTLIB_RUNNING), which its children would inherit: Qt 6.11's Wayland plugin draws
    // frames of its own for a process that has it.
    void initTestCase() { qunsetenv("QT_QTESTLIB_RUNNING"); }
    void tipLiesInTheGap_data();
    void tipLiesInTheGap();
};

void WaylandTest::tipLiesInTheGap_data() {
    QTest::addColumn<QString>("cursorSize");

    // Qt places its own tool tips a cursor's height below the point they are given.
    QTest::addRow("default cursor") << QString();
    QTest::addRow("48 px cursor") << "48";
}

void WaylandTest::tipLiesInTheGap() {
    QFETCH(QString, cursorSize);
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        QSKIP("No Wayland compositor here; tests/session.sh sway provides one");
    }

    QProcess korvella;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("DISPLAY");
    environment.insert("QT_QPA_PLATFORM", "wayland");
    environment.insert("WAYLAND_DEBUG", "client");
    environment.remove("XCURSOR_SIZE");
    if (!cursorSize.isEmpty()) {
        environment.insert("XCURSOR_SIZE", cursorSize);
    }
    korvella.setProcessEnvironment(environment);
    korvella.start(KORVELLA_EXECUTABLE, {});
    QVERIFY(korvella.waitForStarted());
    QString log;
    const auto logged = [&korvella, &log](const QRegularExpression& line) {
        log += QString::fromUtf8(korvella.readAllStandardError());
        return line.match(log);
    };
    // libwayland writes an object as interface@id, or interface#id from 1.23 on.
    static const QRegularExpression configured(R"(xdg_toplevel[@#]\d+\.configure\()");
    QTRY_VERIFY_WITH_TIMEOUT(logged(configured).hasMatch(), 20000);
    // The window takes its own size, so its window geometry is its client area.
    static const QRegularExpression geometry(R"(set_window_geometry\(0, 0, 210, 160\))");
    QTRY_VERIFY2(logged(geometry).hasMatch(), qPrintable(log.right(2000)));

    // The seat has a keyboard only while wtype's virtual one exists, and the window gets its
    // keys once it has entered. Then: Tab to the trait box, "x", Tab to "Roll It", Space. The
    // keyboard must then stay (wtype waits to press a Shift) until the tip has been placed: the
    // window would lose the focus with it, and a tip hides when its window does.
    QProcess wtype;
    wtype.start("wtype", {"-", "-s", "60000", "-k", "Shift_L"});
    QVERIFY(wtype.waitForStarted());
    static const QRegularExpression entered(R"(wl_keyboard[@#]\d+\.enter\()");
    QTRY_VERIFY2(logged(entered).hasMatch(),
                 qPrintable("no keyboard entered the window; wtype said: \"" +
                            QString::fromLocal8Bit(wtype.readAllStandardError()) +
                            "\"; the program's protocol log ends:\n" + log.right(2000)));
    wtype.write("\tx\t ");
    wtype.closeWriteChannel();

    // Where the compositor put the tip, relative to the window.
    static const QRegularExpression popup(
        R"(xdg_popup[@#]\d+\.configure\((-?\d+), (-?\d+), (\d+), (\d+)\))");
    QTRY_VERIFY2(logged(popup).hasMatch(), qPrintable(log.right(2000)));
    const QRegularExpressionMatch placed = logged(popup);
    const QRect tip(placed.captured(1).toInt(), placed.captured(2).toInt(),
                    placed.captured(3).toInt(), placed.captured(4).toInt());
    const QString where =
        QString("%1,%2 %3x%4").arg(tip.x()).arg(tip.y()).arg(tip.width()).arg(tip.height());
    QVERIFY2(tip.top() >= kGapTop && tip.bottom() < kGapBottom, qPrintable(where));
    QVERIFY2(tip.left() >= 0, qPrintable(where));
    QCOMPARE(korvella.state(), QProcess::Running);
    wtype.kill();
    wtype.waitForFinished();
    korvella.kill();
    korvella.waitForFinished();
}

QTEST_GUILESS_MAIN(WaylandTest)
#include "wayland_test.moc"
