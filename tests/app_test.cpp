#include <QtTest>

#include <QProcess>

#include "run_to_end.h"

// Starts the real KORVELLA and handles it through the X server and the window manager, as a
// desktop would: what the window asks of the window manager, and how it ends.
class AppTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void asksForAFixedWindowWithItsCaption();
    void closingEndsTheProgram_data();
    void closingEndsTheProgram();

private:
    QProcess korvella;
    QString window;  // the X window id of Form1
};

void AppTest::init() {
    korvella.start(QStringLiteral(KORVELLA_EXECUTABLE), {});
    QVERIFY(korvella.waitForStarted());
    // --sync waits until the window is mapped.
    const std::optional<QString> found =
        RunToEnd("xdotool",
                 {"search", "--sync", "--onlyvisible", "--pid",
                  QString::number(korvella.processId()), "--name", "^Korvella$"},
                 20000);
    QVERIFY2(found && !found->trimmed().isEmpty(), "KORVELLA showed no window");
    window = found->trimmed();
}

void AppTest::cleanup() {
    if (korvella.state() != QProcess::NotRunning) {
        korvella.kill();
        korvella.waitForFinished();
    }
}

void AppTest::asksForAFixedWindowWithItsCaption() {
    const std::optional<QString> output =
        RunToEnd("xprop", {"-id", window, "_NET_WM_NAME", "WM_NORMAL_HINTS", "_MOTIF_WM_HINTS"});
    QVERIFY(output);
    const QString& properties = *output;
    // The caption alone, with no application name appended.
    QVERIFY2(properties.contains("_NET_WM_NAME(UTF8_STRING) = \"Korvella\""),
             qPrintable(properties));
    QVERIFY2(properties.contains("minimum size: 210 by 160") &&
                 properties.contains("maximum size: 210 by 160"),
             qPrintable(properties));

    // Motif hints: flags, functions, decorations. Minimize (8) and maximize (16) must be
    // absent from the functions, close (32) present.
    static const QRegularExpression motif(
        R"(_MOTIF_WM_HINTS\(_MOTIF_WM_HINTS\) = (0x[0-9a-f]+), (0x[0-9a-f]+))");
    const QRegularExpressionMatch hints = motif.match(properties);
    QVERIFY2(hints.hasMatch(), qPrintable(properties));
    const uint functions = hints.captured(2).toUInt(nullptr, 16);
    QCOMPARE(functions & (8 | 16), 0u);
    QCOMPARE(functions & 32, 32u);
}

void AppTest::closingEndsTheProgram_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");

    QTest::addRow("Alt+F4") << "xdotool"
                            << QStringList{"windowactivate", "--sync", "%1", "key", "alt+F4"};
    // What the close box does: ask the window manager to close the window.
    QTest::addRow("close box") << "wmctrl" << QStringList{"-i", "-c", "%1"};
}

void AppTest::closingEndsTheProgram() {
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);

    arguments.replaceInStrings("%1", window);
    QVERIFY(RunToEnd(program, arguments));
    QVERIFY(korvella.waitForFinished(10000));
    QCOMPARE(korvella.exitStatus(), QProcess::NormalExit);
    QCOMPARE(korvella.exitCode(), 0);
}

QTEST_GUILESS_MAIN(AppTest)
#include "app_test.moc"
