#include <QtTest>

#include <QImage>
#include <QProcess>
#include <QScopeGuard>

#include <signal.h>
#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "run_to_end.h"

namespace {

// The window's size in the layout, and its place, in device-independent pixels.
constexpr QSize kSize(210, 160);
constexpr QPoint kPlace(129, 110);

qreal Scale() {
    return qEnvironmentVariable("QT_SCALE_FACTOR", "1").toDouble();
}

// Whole numbers that xprop prints for a property of the window, or the root window.
QList<qlonglong> Cardinals(const QString& window, const QString& property) {
    const std::optional<QString> output =
        RunToEnd("xprop", {window.isEmpty() ? "-root" : "-id", window, "-notype", "32c", property});
    QList<qlonglong> numbers;
    if (output && output->contains('=')) {
        for (const QString& number : output->section('=', 1).split(',', Qt::SkipEmptyParts)) {
            numbers << number.trimmed().toLongLong();
        }
    }
    return numbers;
}

// A rectangle as xwininfo and the window manager's tools write it: "x,y WIDTHxHEIGHT".
QString Shown(const QRect& rect) {
    return QString("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

QString Describe(const QRect& frame, const QRect& room) {
    return QString("frame %1 on %2").arg(Shown(frame), Shown(room));
}

// A device pixel's rounding for each frame edge at scale factors above one.
int Slack() {
    return int(Scale()) - 1;
}

// Whether the frame lies on the room for windows as far as it can: whole, and along a side
// longer than the room, from the room's start, so that the title bar and its left end show.
bool OnTheRoom(const QRect& frame, const QRect& room) {
    const auto along = [](int start, int length, int roomStart, int roomLength) {
        return length > roomLength ? start >= roomStart && start <= roomStart + Slack()
                                   : start >= roomStart && start + length <= roomStart + roomLength;
    };
    return along(frame.x(), frame.width(), room.x(), room.width()) &&
           along(frame.y(), frame.height(), room.y(), room.height());
}

// The name the window manager gives itself.
QString WindowManager() {
    const QString check = RunToEnd("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"})
                              .value_or("")
                              .section('#', 1)
                              .trimmed();
    if (check.isEmpty()) {
        return {};
    }
    const std::optional<QString> name =
        RunToEnd("xprop", {"-id", check, "-notype", "_NET_WM_NAME"});
    return name ? name->section('"', 1, 1) : QString();
}

// One line of xwininfo's about a window.
int WindowInfo(const QString& output, const QString& name) {
    const QRegularExpression line("^\\s*" + QRegularExpression::escape(name) + ":\\s*(-?\\d+)",
                                  QRegularExpression::MultilineOption);
    return line.match(output).captured(1).toInt();
}

// A window's rectangle on the screen, as xwininfo gives it; empty where it cannot say.
QRect OnScreen(const QString& window) {
    const std::optional<QString> info = RunToEnd("xwininfo", {"-id", window});
    if (!info) {
        return {};
    }
    return {WindowInfo(*info, "Absolute upper-left X"), WindowInfo(*info, "Absolute upper-left Y"),
            WindowInfo(*info, "Width"), WindowInfo(*info, "Height")};
}

// The X window id of a program's window titled "Korvella", once it is mapped; empty where there
// is none, or more than one. --sync waits for the mapping. xdotool stops at an X error when a
// window it looks at goes away meanwhile, so it gets another try or two; and it lists a window
// twice when it comes upon it both before and after the window manager takes it into its frame.
QString ShownWindow(const QProcess& program) {
    std::optional<QString> found;
    for (int tries = 0; tries < 3 && !found; ++tries) {
        found = RunToEnd("xdotool",
                         {"search", "--sync", "--all", "--onlyvisible", "--pid",
                          QString::number(program.processId()), "--name", "^Korvella$"},
                         20000);
    }
    QStringList windows = found.value_or(QString()).split('\n', Qt::SkipEmptyParts);
    windows.removeDuplicates();
    return windows.size() == 1 ? windows.first().trimmed() : QString();
}

// The window and each window the window manager framed it in, outermost last; empty where
// xwininfo cannot say.
QStringList WindowAndFrames(const QString& window) {
    QStringList chain{window};
    for (;;) {
        const std::optional<QString> tree =
            RunToEnd("xwininfo", {"-children", "-id", chain.last()});
        if (!tree) {
            return {};
        }
        static const QRegularExpression parent(R"(Parent window id: (0x[0-9a-f]+)( \(the root)?)");
        const QRegularExpressionMatch found = parent.match(*tree);
        if (!found.hasMatch() || !found.captured(2).isEmpty()) {
            return chain;
        }
        chain << found.captured(1);
    }
}

// The whole frame of a window on the screen: the window the window manager framed it in, or the
// window itself with its border where it left it on the root.
QRect OuterFrame(const QString& window) {
    const QStringList chain = WindowAndFrames(window);
    if (chain.isEmpty()) {
        return {};
    }
    const std::optional<QString> info = RunToEnd("xwininfo", {"-id", chain.last()});
    if (!info) {
        return {};
    }
    const int border = WindowInfo(*info, "Border width");
    return {WindowInfo(*info, "Absolute upper-left X") - border,
            WindowInfo(*info, "Absolute upper-left Y") - border,
            WindowInfo(*info, "Width") + 2 * border, WindowInfo(*info, "Height") + 2 * border};
}

// The frame the window manager says it puts around a window: its client area with the frame's
// extents (_NET_FRAME_EXTENTS); empty where it says none.
QRect WindowManagerFrame(const QString& window) {
    const QRect client = OnScreen(window);
    const QList<qlonglong> extents = Cardinals(window, "_NET_FRAME_EXTENTS");
    if (client.isNull() || extents.size() != 4) {
        return {};
    }
    return client.adjusted(-int(extents[0]), -int(extents[2]), int(extents[1]), int(extents[3]));
}

// The window that has the X input focus, as xdotool prints its id; empty where it cannot say.
QString InputFocus() {
    return RunToEnd("xdotool", {"getwindowfocus", "-f"}).value_or(QString()).trimmed();
}

// Whether the X input focus is on the window or a frame around it: where a key goes.
bool HasTheInputFocus(const QString& window) {
    const qulonglong focus = InputFocus().toULongLong(nullptr, 0);
    const QStringList chain = WindowAndFrames(window);
    return std::any_of(chain.begin(), chain.end(), [focus](const QString& id) {
        return focus != 0 && id.toULongLong(nullptr, 0) == focus;
    });
}

// The window, its frames and its map state, which window has the X input focus and which the
// window manager names active, for a failure to show.
QString FocusSeen(const QString& window) {
    const auto hex = [](const QString& id) {
        return "0x" + QString::number(id.toULongLong(nullptr, 0), 16);
    };
    QStringList chain;
    for (const QString& id : WindowAndFrames(window)) {
        chain << hex(id);
    }
    static const QRegularExpression mapState(R"(Map State: (\w+))");
    const QString state =
        mapState.match(RunToEnd("xwininfo", {"-id", window}).value_or("")).captured(1);
    const QString active =
        RunToEnd("xprop", {"-root", "_NET_ACTIVE_WINDOW"}).value_or("").section('#', 1).trimmed();
    return QString("window and frames %1, %2; input focus %3; _NET_ACTIVE_WINDOW %4")
        .arg(chain.join(" in "), state.isEmpty() ? QString("gone") : state, hex(InputFocus()),
             active.isEmpty() ? QString("none") : hex(active));
}

// The ConfigureNotify events of one window, as xev reports them, from when it starts.
class ConfigureEvents {
public:
    explicit ConfigureEvents(const QString& window) : window(window) {
        // Line by line: xev leaves a pipe to the C library's buffering.
        xev.start("stdbuf",
                  {"-oL", "xev", "-id", window, "-event", "structure", "-event", "property"});
    }
    ~ConfigureEvents() {
        xev.kill();
        xev.waitForFinished();
    }
    // Once xev watches: it reports a change of a property of the test's own, made for it again
    // and again until xev has selected the window's events.
    bool started() {
        if (!xev.waitForStarted()) {
            return false;
        }
        QDeadlineTimer deadline(20000);
        while (!text.contains(kFence) && !deadline.hasExpired()) {
            if (!RunToEnd("xprop", {"-id", window, "-f", kFence, "8s", "-set", kFence, "1"})) {
                return false;
            }
            xev.waitForReadyRead(100);
            text += QString::fromUtf8(xev.readAllStandardOutput());
        }
        return text.contains(kFence) && RunToEnd("xprop", {"-id", window, "-remove", kFence});
    }
    // The sizes the window has been given from the `from`th event on.
    QList<QSize> sizes(qsizetype from = 0) {
        text += QString::fromUtf8(xev.readAllStandardOutput());
        static const QRegularExpression configure(
            R"(ConfigureNotify event[^\n]*\n[^\n]*width (\d+), height (\d+))");
        QList<QSize> all;
        for (const QRegularExpressionMatch& event : configure.globalMatch(text)) {
            all << QSize(event.captured(1).toInt(), event.captured(2).toInt());
        }
        return all.mid(from);
    }
    // The geometries given from the `from`th event on, as "WIDTHxHEIGHT+X+Y border B", for a
    // failure to show.
    QStringList given(qsizetype from) {
        text += QString::fromUtf8(xev.readAllStandardOutput());
        static const QRegularExpression configure(
            R"(ConfigureNotify event[^\n]*\n[^\n]*\(([-\d]+),([-\d]+)\), )"
            R"(width (\d+), height (\d+),\s*border_width (\d+))");
        QStringList all;
        for (const QRegularExpressionMatch& event : configure.globalMatch(text)) {
            all << QString("%1x%2+%3+%4 border %5")
                       .arg(event.captured(3), event.captured(4), event.captured(1),
                            event.captured(2), event.captured(5));
        }
        return all.mid(from);
    }
    // Whether the window has been given another size than `own` from the `from`th event on, and
    // its own again after that.
    bool resizedAndBack(qsizetype from, QSize own) {
        const QList<QSize> given = sizes(from);
        const auto other =
            std::find_if(given.begin(), given.end(), [own](QSize size) { return size != own; });
        return other != given.end() && std::find(other, given.end(), own) != given.end();
    }

private:
    static constexpr const char* kFence = "KORVELLA_TEST_FENCE";
    const QString window;
    QProcess xev;
    QString text;
};

// A panel along the left, right or top edge of the screen, as a desktop's dock or task bar is: a
// window of the dock type that reserves its width or height along that edge
// (_NET_WM_STRUT_PARTIAL), which the window manager leaves out of the room for windows. Gone with
// its connection.
class Panel {
public:
    enum Edge { Left, Right, Top };

    Panel(Edge edge, int thickness) : connection_(xcb_connect(nullptr, nullptr)) {
        if (xcb_connection_has_error(connection_)) {
            return;
        }
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        const int width = edge == Top ? screen->width_in_pixels : thickness;
        const int height = edge == Top ? thickness : screen->height_in_pixels;
        const int left = edge == Right ? screen->width_in_pixels - thickness : 0;
        const xcb_window_t window = xcb_generate_id(connection_);
        const std::uint32_t background = screen->black_pixel;
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, screen->root,
                          std::int16_t(left), 0, std::uint16_t(width), std::uint16_t(height), 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL,
                          &background);
        const xcb_atom_t dock = atom("_NET_WM_WINDOW_TYPE_DOCK");
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, atom("_NET_WM_WINDOW_TYPE"),
                            XCB_ATOM_ATOM, 32, 1, &dock);
        // left, right, top, bottom; then each one's start and end along its edge.
        std::array<std::uint32_t, 12> strut{};
        if (edge == Left) {
            strut[0] = std::uint32_t(thickness);
            strut[5] = std::uint32_t(height - 1);
        } else if (edge == Right) {
            strut[1] = std::uint32_t(thickness);
            strut[7] = std::uint32_t(height - 1);
        } else {
            strut[2] = std::uint32_t(thickness);
            strut[9] = std::uint32_t(width - 1);
        }
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window,
                            atom("_NET_WM_STRUT_PARTIAL"), XCB_ATOM_CARDINAL, 32, 12, strut.data());
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, atom("_NET_WM_STRUT"),
                            XCB_ATOM_CARDINAL, 32, 4, strut.data());
        // At its edge, where the program says (USPosition, PPosition): a window manager places
        // a window that says nothing, a dock too, where it likes.
        std::array<std::uint32_t, 18> hints{1 | 4, std::uint32_t(left)};
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NORMAL_HINTS,
                            XCB_ATOM_WM_SIZE_HINTS, 32, hints.size(), hints.data());
        xcb_map_window(connection_, window);
        xcb_flush(connection_);
    }
    ~Panel() { xcb_disconnect(connection_); }
    Panel(const Panel&) = delete;
    Panel& operator=(const Panel&) = delete;

    bool made() const { return xcb_connection_has_error(connection_) == 0; }

private:
    xcb_atom_t atom(const char* name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, std::uint16_t(qstrlen(name)), name),
            nullptr);
        const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return atom;
    }

    xcb_connection_t* connection_;
};

// The screen's room for windows beside a panel `thickness` pixels wide or high at `edge`.
QRect RoomBeside(Panel::Edge edge, int thickness) {
    const QString root = RunToEnd("xwininfo", {"-root"}).value_or("");
    const QRect screen(0, 0, WindowInfo(root, "Width"), WindowInfo(root, "Height"));
    return edge == Panel::Left    ? screen.adjusted(thickness, 0, 0, 0)
           : edge == Panel::Right ? screen.adjusted(0, 0, -thickness, 0)
                                  : screen.adjusted(0, thickness, 0, 0);
}

}  // namespace

// Starts the real KORVELLA and handles it through the X server and the window manager, as a
// desktop would: what the window asks of the window manager, and how it ends.
class AppTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void asksForAFixedWindowWithItsCaption();
    void showsItsOwnIcon();
    void matchesItsMenuEntry();
    void keepsItsSize_data();
    void keepsItsSize();
    void placesItsWholeFrameOnTheScreen();
    void returnsExactlyToItsPlace_data();
    void returnsExactlyToItsPlace();
    void keepsItsPlaceWhenTheDesktopIsLaidOut();
    void returnsFromAChangeWhileBusy();
    void fillsItsTileWhenTiled();
    void opensBesideAnotherInstance();
    void opensBesideAnotherInstanceBesideAPanel_data();
    void opensBesideAnotherInstanceBesideAPanel();
    void showsItsTipBetweenTheBoxesBesideAPanel_data();
    void showsItsTipBetweenTheBoxesBesideAPanel();
    void runsOnWaylandAlone();
    void closingEndsTheProgram_data();
    void closingEndsTheProgram();

private:
    QString startFirst(const QProcessEnvironment& environment);
    void startFirstBesideAPanel(QRect& room);
    QRect availableArea() const;
    QRect clientArea() const;
    QRect frame() const;
    QString windowState() const;
    QString forcedChangeSeen(ConfigureEvents& events, qsizetype from, int change) const;
    QImage shot() const;
    void click(const QPoint& at, qreal scale = Scale()) const;

    QProcess korvella;
    QString window;                // the X window id of Form1
    std::unique_ptr<Panel> panel;  // a panel the test shows, until it ends
};

// The X server gives the keyboard the map of the device each key comes from, and announces a new
// map when a key comes from another device than the last, as xdotool's first key does from XTEST's:
// the window manager then takes back its key bindings and makes them afresh, and a key the server
// handles in between goes to the focused window instead (openbox never sees an Alt+F4). So a key
// that nothing binds comes first, before any window: a window manager handles what it is told in
// turn, and so is done with the new map once it has framed a test's window.
void AppTest::initTestCase() {
    // The program runs as a user starts it, without QTest's mark on the process
    // (QT_QTESTLIB_RUNNING), which its children would inherit: Qt 6.11's Wayland plugin draws
    // frames of its own for a process that has it.
    qunsetenv("QT_QTESTLIB_RUNNING");
    QVERIFY(RunToEnd("xdotool", {"key", "shift"}));
}

void AppTest::init() {
    // Whichever platform the program itself chooses.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("QT_QPA_PLATFORM");
    korvella.setProcessEnvironment(environment);
    korvella.start(QStringLiteral(KORVELLA_EXECUTABLE), {});
    QVERIFY(korvella.waitForStarted());
    window = ShownWindow(korvella);
    QVERIFY2(!window.isEmpty(), "KORVELLA showed no window, or more than one");
    // The window is mapped before the window manager's frame around it is known, so only then,
    // once it has painted, does the program move it where the whole frame fits on the screen:
    // what the window manager shows first is not yet where the window stays.
    // An X server without a window manager (beside Wayland) frames nothing and gives no room.
    const QRect room = availableArea();
    if (room.isValid()) {
        QTRY_VERIFY2(OnTheRoom(frame(), room), qPrintable(Describe(frame(), room)));
    }
}

void AppTest::cleanup() {
    if (korvella.state() != QProcess::NotRunning) {
        korvella.kill();
        korvella.waitForFinished();
    }
    panel.reset();
}

void AppTest::asksForAFixedWindowWithItsCaption() {
    const std::optional<QString> output =
        RunToEnd("xprop", {"-id", window, "_NET_WM_NAME", "WM_NORMAL_HINTS", "_MOTIF_WM_HINTS"});
    QVERIFY(output);
    const QString& properties = *output;
    // The caption alone, with no application name appended.
    QVERIFY2(properties.contains("_NET_WM_NAME(UTF8_STRING) = \"Korvella\""),
             qPrintable(properties));
    const QSize size = kSize * Scale();
    const QString fixed = QString("size: %1 by %2").arg(size.width()).arg(size.height());
    QVERIFY2(properties.contains("minimum " + fixed) && properties.contains("maximum " + fixed),
             qPrintable(properties));

    // Motif hints: flags, functions, decorations. Resize (2), minimize (8) and maximize (16)
    // must be absent from the functions, move (4) and close (32) present; no resize handles
    // (4), minimize (32) or maximize (64) boxes among the decorations, a title (8).
    static const QRegularExpression motif(
        R"(_MOTIF_WM_HINTS\(_MOTIF_WM_HINTS\) = (0x[0-9a-f]+), (0x[0-9a-f]+), (0x[0-9a-f]+))");
    const QRegularExpressionMatch hints = motif.match(properties);
    QVERIFY2(hints.hasMatch(), qPrintable(properties));
    const uint flags = hints.captured(1).toUInt(nullptr, 16);
    const uint functions = hints.captured(2).toUInt(nullptr, 16);
    const uint decorations = hints.captured(3).toUInt(nullptr, 16);
    QCOMPARE(flags & (1 | 2), 1u | 2u);
    QCOMPARE(functions & (1 | 2 | 8 | 16), 0u);
    QCOMPARE(functions & (4 | 32), 4u | 32u);
    QCOMPARE(decorations & (1 | 4 | 32 | 64), 0u);
    QCOMPARE(decorations & 8, 8u);
}

// _NET_WM_ICON holds each picture as its width, its height and its pixels, ARGB, one number a
// pixel: they must be the program's icon as drawn for the hicolor theme, size for size.
void AppTest::showsItsOwnIcon() {
    const QList<qlonglong> icon = Cardinals(window, "_NET_WM_ICON");
    QStringList sizes;
    for (qsizetype at = 0; at + 2 <= icon.size();) {
        const int width = int(icon[at]);
        const int height = int(icon[at + 1]);
        at += 2;
        QVERIFY(width > 0 && at + width * height <= icon.size());
        sizes << QString::number(width);
        const QString file =
            QString(KORVELLA_ICON_DIR "/%1x%2/apps/" KORVELLA_APP_ID ".png").arg(width).arg(height);
        const QImage drawn = QImage(file).convertToFormat(QImage::Format_ARGB32);
        QVERIFY2(drawn.size() == QSize(width, height), qPrintable(file));
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x, ++at) {
                // Qt premultiplies on the way; rounding may change a channel by one or two.
                const QRgb shown = qPremultiply(QRgb(icon[at]));
                const QRgb expected = qPremultiply(drawn.pixel(x, y));
                const int off = std::max({std::abs(qRed(shown) - qRed(expected)),
                                          std::abs(qGreen(shown) - qGreen(expected)),
                                          std::abs(qBlue(shown) - qBlue(expected)),
                                          std::abs(qAlpha(shown) - qAlpha(expected))});
                QVERIFY2(off <= 2, qPrintable(QString("%1 at %2,%3").arg(file).arg(x).arg(y)));
            }
        }
    }
    QCOMPARE(sizes.join(' '), QString(KORVELLA_ICON_SIZES));
}

// X11 docks tie a window to its menu entry by WM_CLASS and the entry's StartupWMClass.
void AppTest::matchesItsMenuEntry() {
    const std::optional<QString> output = RunToEnd("xprop", {"-id", window, "WM_CLASS"});
    QVERIFY(output);
    static const QRegularExpression wmClass(R"re(= "([^"]*)", "([^"]*)")re");
    const QRegularExpressionMatch names = wmClass.match(*output);
    QVERIFY2(names.hasMatch(), qPrintable(*output));

    QFile entry(KORVELLA_DESKTOP_ENTRY);
    QVERIFY(entry.open(QIODevice::ReadOnly | QIODevice::Text));
    static const QRegularExpression startupWMClass("^StartupWMClass=(.*)$",
                                                   QRegularExpression::MultilineOption);
    const QRegularExpressionMatch matched =
        startupWMClass.match(QString::fromUtf8(entry.readAll()));
    QVERIFY(matched.hasMatch());
    QCOMPARE(names.captured(2), matched.captured(1));
}

void AppTest::keepsItsSize_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");

    // clang-format off
    QTest::addRow("resized by another program")
        << "xdotool" << QStringList{"windowsize", "%1", "400", "300"};
    QTest::addRow("full screen")
        << "wmctrl" << QStringList{"-i", "-r", "%1", "-b", "add,fullscreen"};
    QTest::addRow("maximized")
        << "wmctrl" << QStringList{"-i", "-r", "%1", "-b", "add,maximized_vert,maximized_horz"};
    // clang-format on
}

void AppTest::keepsItsSize() {
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);

    const QRect before = clientArea();
    arguments.replaceInStrings("%1", window);
    QVERIFY(RunToEnd(program, arguments));
    // The window manager handles requests in turn: once it has put the window above the
    // others, it has handled the one before.
    QVERIFY(RunToEnd("wmctrl", {"-i", "-r", window, "-b", "add,above"}));
    QTRY_VERIFY2(windowState().contains("_NET_WM_STATE_ABOVE"), qPrintable(windowState()));

    QTRY_COMPARE(clientArea().size(), kSize * Scale());
    QTRY_COMPARE(clientArea(), before);
    const QString state = windowState();
    QVERIFY2(!state.contains("FULLSCREEN") && !state.contains("MAXIMIZED"), qPrintable(state));
}

// Where the layout's place leaves the whole frame on the available screen, there it is;
// otherwise the frame has moved just enough, along each side, to be all on the screen.
void AppTest::placesItsWholeFrameOnTheScreen() {
    const QRect room = availableArea();
    QVERIFY(room.isValid());
    const QRect shown = frame();
    QVERIFY2(OnTheRoom(shown, room), qPrintable(Describe(shown, room)));
    const int slack = Slack();
    const QPoint layout = kPlace * Scale();
    const auto verifyPlaced = [slack](int placed, int wanted, int length, int roomStart,
                                      int roomEnd) {
        if (length > roomEnd - roomStart) {
            // The title bar first.
            QVERIFY2(placed >= roomStart && placed <= roomStart + slack,
                     qPrintable(QString("%1 on %2").arg(placed).arg(roomStart)));
        } else if (wanted + length <= roomEnd) {
            QCOMPARE(placed, wanted);
        } else {
            QVERIFY2(placed + length >= roomEnd - slack,
                     qPrintable(QString("%1 + %2 on %3").arg(placed).arg(length).arg(roomEnd)));
        }
    };
    verifyPlaced(shown.x(), layout.x(), shown.width(), room.x(), room.x() + room.width());
    verifyPlaced(shown.y(), layout.y(), shown.height(), room.y(), room.y() + room.height());
}

// Without an X server the program runs on Wayland, and its window names the desktop entry
// as its app id.
void AppTest::runsOnWaylandAlone() {
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        QSKIP("No Wayland compositor here; tests/session.sh weston provides one");
    }
    QProcess protocol;  // what clients ask of the compositor
    protocol.start("weston-debug", {"proto"});
    QVERIFY(protocol.waitForStarted());
    QProcess alone;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("DISPLAY");
    environment.remove("QT_QPA_PLATFORM");
    alone.setProcessEnvironment(environment);
    alone.start(KORVELLA_EXECUTABLE, {});
    QVERIFY(alone.waitForStarted());

    // A start under the sanitizers on a busy machine can take longer than QTRY's five seconds;
    // the wait ends as soon as the compositor has been asked.
    QString asked;
    QTRY_VERIFY2_WITH_TIMEOUT((asked += QString::fromUtf8(protocol.readAllStandardOutput()))
                                  .contains(R"(set_app_id(")" KORVELLA_APP_ID R"("))"),
                              qPrintable(asked.right(2000)), 30000);
    QVERIFY(asked.contains(R"(set_title("Korvella"))"));
    const QSize size = kSize * Scale();
    const QString fixed = QString("(%1, %2)").arg(size.width()).arg(size.height());
    QVERIFY(asked.contains("set_min_size" + fixed) && asked.contains("set_max_size" + fixed));
    QCOMPARE(alone.state(), QProcess::Running);
    alone.kill();
    alone.waitForFinished();
    protocol.kill();
    protocol.waitForFinished();
}

// The screen's room for windows, as the window manager gives it.
QRect AppTest::availableArea() const {
    const QList<qlonglong> workarea = Cardinals("", "_NET_WORKAREA");
    if (workarea.size() < 4) {
        return {};
    }
    return {int(workarea[0]), int(workarea[1]), int(workarea[2]), int(workarea[3])};
}

void AppTest::returnsExactlyToItsPlace_data() {
    QTest::addColumn<int>("border");

    // bspwm leaves windows on the root with a border of its own width, which other programs
    // may change; 0 keeps what the window manager draws.
    QTest::addRow("its own border") << 0;
    for (const int border : {1, 2, 10}) {
        QTest::addRow("bspwm border %d", border) << border;
    }
}

// Ten forced changes, resized by another program and made full screen in turn, leave the
// window exactly where it was each time: no creeping, whatever the window manager's borders.
void AppTest::returnsExactlyToItsPlace() {
    QFETCH(int, border);
    if (WindowManager() == "Openbox") {
        QSKIP("Openbox refuses both changes; keepsItsSize tries them there");
    }

    if (border != 0) {
        if (WindowManager() != "bspwm") {
            QSKIP("Only bspwm is told its border's width here");
        }
        QVERIFY(RunToEnd("bspc", {"config", "border_width", QString::number(border)}));
        QTRY_COMPARE(WindowInfo(RunToEnd("xwininfo", {"-id", window}).value_or(""), "Border width"),
                     border);
    }
    ConfigureEvents events(window);
    QVERIFY(events.started());
    const QRect before = clientArea();
    const QSize own = kSize * Scale();
    for (int change = 0; change < 10; ++change) {
        const qsizetype seen = events.sizes().size();
        if (change % 2 == 0) {
            QVERIFY(RunToEnd("xdotool", {"windowsize", window, "300", "200"}));
        } else {
            QVERIFY(RunToEnd("wmctrl", {"-i", "-r", window, "-b", "add,fullscreen"}));
        }
        QTRY_VERIFY2(events.resizedAndBack(seen, own),
                     qPrintable(forcedChangeSeen(events, seen, change)));
        QTRY_COMPARE(clientArea(), before);
    }
}

// A window manager may answer the window's way back from a forced change at one place and keep
// another for it, where it puts it when it next lays out the desktop: that place does not become
// the window's own, so that each forced change brings it back to where it was, and it does not
// creep.
void AppTest::keepsItsPlaceWhenTheDesktopIsLaidOut() {
    if (WindowManager() != "bspwm") {
        QSKIP("The desktop is laid out afresh here by bspc");
    }
    ConfigureEvents events(window);
    QVERIFY(events.started());
    const QRect before = clientArea();
    const QSize own = kSize * Scale();
    for (int change = 0; change < 3; ++change) {
        const qsizetype seen = events.sizes().size();
        QVERIFY(RunToEnd("xdotool", {"windowsize", window, "300", "200"}));
        QTRY_VERIFY2(events.resizedAndBack(seen, own),
                     qPrintable(forcedChangeSeen(events, seen, change)));
        QTRY_COMPARE(clientArea(), before);
        // To another layout and back: bspwm puts each floating window where it keeps it.
        QVERIFY(RunToEnd("bspc", {"desktop", "-l", "next"}));
        QVERIFY(RunToEnd("bspc", {"desktop", "-l", "next"}));
    }
}

// A program busy when the window manager changes its border and another program then resizes
// its window finds the two ConfigureNotify events waiting together, which Qt folds into the
// last: nothing tells it of the border apart from the resize. It comes back all the same, to its
// place, the border's outer corner, which bspwm keeps.
void AppTest::returnsFromAChangeWhileBusy() {
    if (WindowManager() != "bspwm") {
        QSKIP("Only bspwm is told its border's width here");
    }
    ConfigureEvents events(window);
    QVERIFY(events.started());
    const QPoint corner = frame().topLeft();
    const QSize own = kSize * Scale();
    const qsizetype seen = events.sizes().size();
    const pid_t program = pid_t(korvella.processId());
    QCOMPARE(kill(program, SIGSTOP), 0);
    const auto resume = qScopeGuard([program] { kill(program, SIGCONT); });
    QVERIFY(RunToEnd("bspc", {"config", "border_width", "10"}));
    QTRY_COMPARE(WindowInfo(RunToEnd("xwininfo", {"-id", window}).value_or(""), "Border width"),
                 10);
    QVERIFY(RunToEnd("xdotool", {"windowsize", window, "300", "200"}));
    QTRY_VERIFY(events.sizes(seen).contains(QSize(300, 200)));
    QCOMPARE(kill(program, SIGCONT), 0);
    QTRY_VERIFY2(events.resizedAndBack(seen, own), qPrintable(forcedChangeSeen(events, seen, 0)));
    QTRY_COMPARE(frame().topLeft(), corner);
}

// A tiling window manager insists on its tile: every pixel of it is the window's, drawn afresh
// after a failed roll whose tip reached past the layout, with the layout in the corner where a
// click finds its controls.
void AppTest::fillsItsTileWhenTiled() {
    const QString manager = WindowManager();
    QStringList tile;
    if (manager == "i3") {
        tile = QStringList{"i3-msg", QString("[id=%1] floating disable").arg(window)};
    } else if (manager == "bspwm") {
        tile = QStringList{"bspc", "node", window, "-t", "tiled"};
    } else {
        QSKIP("Tiled under i3 and bspwm, which float the window until told otherwise");
    }
    const QRect trait = QRect(88, 80, 81, 19);
    const QRect rollIt = QRect(8, 120, 193, 25);
    const QImage untiled = shot();
    QCOMPARE(untiled.size(), kSize);
    click(trait.center());
    QVERIFY(RunToEnd("xdotool", {"type", "x"}));
    click(rollIt.center());
    // The tip is a window of its own.
    QTRY_VERIFY(RunToEnd("xdotool", {"search", "--all", "--onlyvisible", "--pid",
                                     QString::number(korvella.processId()), "--class", "."})
                    .value_or("")
                    .trimmed()
                    .split('\n')
                    .size() >= 2);

    QVERIFY(RunToEnd(tile.first(), tile.mid(1)));
    QTRY_VERIFY(clientArea().width() > 2 * kSize.width());
    const QRect layout(QPoint(0, 0), kSize);
    const auto whole = [&](const QImage& image) {
        if (image.size() != clientArea().size()) {
            return QString("a shot of %1x%2").arg(image.width()).arg(image.height());
        }
        // The labels as they were (short of the boxes, whose frames show the focus), and the
        // window's background beyond the layout.
        for (const QRect& label : {QRect(24, 8, 60, 17), QRect(24, 80, 60, 17)}) {
            if (image.copy(label) != untiled.copy(label)) {
                return QString("label at %1,%2").arg(label.x()).arg(label.y());
            }
        }
        const QRgb background = image.pixel(2, 2);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (!layout.contains(x, y) && image.pixel(x, y) != background) {
                    return QString("%1 at %2,%3").arg(image.pixel(x, y), 0, 16).arg(x).arg(y);
                }
            }
        }
        return QString();
    };
    QTRY_COMPARE(whole(shot()), QString());

    // A roll by clicks at the controls' places: the result box gets ink.
    const QRect result = QRect(88, 8, 81, 19).adjusted(4, 4, -4, -4);
    const auto inked = [&result](const QImage& image) {
        for (int y = result.top(); y <= result.bottom(); ++y) {
            for (int x = result.left(); x <= result.right(); ++x) {
                if (qGray(image.pixel(x, y)) < 128) {
                    return true;
                }
            }
        }
        return false;
    };
    QVERIFY(!inked(shot()));
    click(trait.center());
    QVERIFY(RunToEnd("xdotool", {"key", "ctrl+a", "type", "3"}));
    click(rollIt.center());
    QTRY_VERIFY(inked(shot()));
}

// A second instance covers no part of the first, which stays at the layout's place, and shows
// wholly on the screen.
void AppTest::opensBesideAnotherInstance() {
    QProcess second;
    second.setProcessEnvironment(korvella.processEnvironment());
    second.start(QStringLiteral(KORVELLA_EXECUTABLE), {});
    QVERIFY(second.waitForStarted());
    const QString other = ShownWindow(second);
    const QRect first = OuterFrame(window);
    QVERIFY2(!other.isEmpty() && first.isValid(), qPrintable(window));
    const QRect screen(0, 0, WindowInfo(RunToEnd("xwininfo", {"-root"}).value_or(""), "Width"),
                       WindowInfo(RunToEnd("xwininfo", {"-root"}).value_or(""), "Height"));
    // Once the window manager has framed and placed it: i3 shows a new frame in the screen's
    // corner first.
    QRect beside;
    const auto where = [&first, &beside] { return Shown(first) + " and " + Shown(beside); };
    QTRY_VERIFY2((beside = OuterFrame(other)).isValid() && !first.intersects(beside) &&
                     screen.contains(beside),
                 qPrintable(where()));
    QCOMPARE(WindowInfo(RunToEnd("xwininfo", {"-id", other}).value_or(""), "Width"),
             int(kSize.width() * Scale()));
    second.kill();
    second.waitForFinished();
}

void AppTest::opensBesideAnotherInstanceBesideAPanel_data() {
    QTest::addColumn<int>("edge");
    QTest::addColumn<int>("thickness");
    QTest::addColumn<QString>("scale");
    QTest::addColumn<bool>("right");  // the second goes right of the first, else below
    QTest::addColumn<QPoint>("first");  // where the first one's frame goes

    // The layout's place is (129, 110), (258, 220) at scale 2: a panel 500 px wide on the
    // left, or one above, moves the first window's frame onto the room left, along that side
    // alone and no further. Right of the first there is room but at scale 2 beside the panel on
    // the left, 1280 px across.
    // clang-format off
    QTest::addRow("panel on the left") << int(Panel::Left) << 500 << "1" << true << QPoint(500, 110);
    QTest::addRow("panel on the left, scale 2") << int(Panel::Left) << 500 << "2" << false << QPoint(500, 220);
    QTest::addRow("panel above") << int(Panel::Top) << 200 << "1" << true << QPoint(129, 200);
    QTest::addRow("panel above, scale 2") << int(Panel::Top) << 300 << "2" << true << QPoint(258, 300);
    // The screen has room right of the first, the room left beside the panel has none; the
    // first keeps the layout's place.
    QTest::addRow("panel on the right, scale 2") << int(Panel::Right) << 500 << "2" << false << QPoint(258, 220);
    // clang-format on
}

// With a panel that takes part of the screen, so that the room for windows does not start at
// the screen's corner, the first window's frame shows at the layout's place moved just onto the
// room, and a second exactly where it goes beside it: right of its frame, one title bar lower;
// or where there is no room there, below it, one title bar along.
void AppTest::opensBesideAnotherInstanceBesideAPanel() {
    QFETCH(QString, scale);
    QFETCH(bool, right);
    QFETCH(QPoint, first);
    QRect room;
    startFirstBesideAPanel(room);
    if (window.isEmpty()) {
        return;  // skipped or failed there
    }
    // Qt places a window at scale 2 on even device pixels only: one pixel further away there.
    const int slack = int(scale.toDouble()) - 1;
    const auto at = [slack](const QRect& shown, const QPoint& place) {
        const QPoint off = shown.topLeft() - place;
        return off.x() >= 0 && off.x() <= slack && off.y() >= 0 && off.y() <= slack;
    };
    // Once the window has moved where it stays: first the window manager shows the frame where
    // it puts it, before the program knows the frame's size.
    QTRY_VERIFY2(at(WindowManagerFrame(window), first),
                 qPrintable(QString("%1, not at %2,%3")
                                .arg(Describe(WindowManagerFrame(window), room))
                                .arg(first.x())
                                .arg(first.y())));
    QVERIFY(room.contains(WindowManagerFrame(window)));
    const QList<qlonglong> extents = Cardinals(window, "_NET_FRAME_EXTENTS");
    QCOMPARE(extents.size(), 4);
    const int titleBar = int(extents[2]);
    QVERIFY2(titleBar > int(extents[3]), "openbox draws a title bar");
    const QRect frame = WindowManagerFrame(window);
    QCOMPARE(frame.width(), int(210 * scale.toDouble() + extents[0] + extents[1]));

    QProcess second;
    second.setProcessEnvironment(korvella.processEnvironment());
    second.start(QStringLiteral(KORVELLA_EXECUTABLE), {});
    QVERIFY(second.waitForStarted());
    const auto end = qScopeGuard([&second] {
        second.kill();
        second.waitForFinished();
    });
    const QString other = ShownWindow(second);
    QVERIFY(!other.isEmpty());
    const QPoint beside = right ? QPoint(frame.x() + frame.width(), frame.y() + titleBar)
                                : QPoint(frame.x() + titleBar, frame.y() + frame.height());
    const auto placed = [&] {
        const QRect shown = WindowManagerFrame(other);
        return shown.size() == frame.size() && at(shown, beside);
    };
    QTRY_VERIFY2(placed(), qPrintable(QString("%1 beside %2, not at %3,%4")
                                          .arg(Shown(WindowManagerFrame(other)), Shown(frame))
                                          .arg(beside.x())
                                          .arg(beside.y())));
    QVERIFY(room.contains(WindowManagerFrame(other)));
    QCOMPARE(WindowManagerFrame(window), frame);
}

void AppTest::showsItsTipBetweenTheBoxesBesideAPanel_data() {
    QTest::addColumn<int>("edge");
    QTest::addColumn<int>("thickness");
    QTest::addColumn<QString>("scale");

    QTest::addRow("panel on the left") << int(Panel::Left) << 500 << "1";
    QTest::addRow("panel on the left, scale 2") << int(Panel::Left) << 500 << "2";
    QTest::addRow("panel above, scale 2") << int(Panel::Top) << 300 << "2";
}

// The failure tip shows in the gap between the boxes, from their left edge, though the window
// stands beside a panel: the screen's room for windows, which the tip is kept on, starts where
// the panel ends, at every scale.
void AppTest::showsItsTipBetweenTheBoxesBesideAPanel() {
    QFETCH(QString, scale);
    QRect room;
    startFirstBesideAPanel(room);
    if (window.isEmpty()) {
        return;  // skipped or failed there
    }
    QTRY_VERIFY2(room.contains(WindowManagerFrame(window)),
                 qPrintable(Describe(WindowManagerFrame(window), room)));

    // The result box above, the trait box below, in device-independent pixels; "Roll It".
    const int factor = int(scale.toDouble());
    const QRect result(88, 8, 81, 19);
    const QRect trait(88, 80, 81, 19);
    const QRect rollIt(8, 120, 193, 25);
    // At the instance's scale, not the test's own.
    click(trait.center(), factor);
    QVERIFY(RunToEnd("xdotool", {"type", "x"}));
    click(rollIt.center(), factor);

    // The tip is a window of its own, the program's other one.
    QString tip;
    QTRY_VERIFY([&] {
        const QStringList windows =
            RunToEnd("xdotool", {"search", "--all", "--onlyvisible", "--pid",
                                 QString::number(korvella.processId()), "--class", "."})
                .value_or("")
                .split('\n', Qt::SkipEmptyParts);
        tip.clear();
        for (const QString& shown : windows) {
            if (shown.trimmed() != window) {
                tip = shown.trimmed();
            }
        }
        return !tip.isEmpty();
    }());
    const QRect client = clientArea();
    const int slack = factor - 1;  // Qt's even device pixels at scale 2
    const auto between = [&] {
        const QRect shown = OnScreen(tip);
        const int left = client.x() + trait.left() * factor;
        return shown.x() >= left - slack && shown.x() <= left + slack &&
               shown.top() >= client.y() + (result.bottom() + 1) * factor - slack &&
               shown.bottom() < client.y() + trait.top() * factor + slack;
    };
    QTRY_VERIFY2(between(), qPrintable(QString("tip %1 on the window's client area %2")
                                           .arg(Shown(OnScreen(tip)), Shown(client))));
}

// Starts KORVELLA in `environment` as the test's first instance, and returns its window once
// shown, or nothing.
QString AppTest::startFirst(const QProcessEnvironment& environment) {
    korvella.setProcessEnvironment(environment);
    korvella.start(QStringLiteral(KORVELLA_EXECUTABLE), {});
    if (!korvella.waitForStarted()) {
        return {};
    }
    return ShownWindow(korvella);
}

// Starts KORVELLA as the test's first instance beside a panel, as the test's row gives them: the
// panel's edge and thickness, and the scale. Once the window manager has left the panel out of
// `room`, the screen's room for windows. The window is empty where the test is skipped or failed.
void AppTest::startFirstBesideAPanel(QRect& room) {
    QFETCH(int, edge);
    QFETCH(int, thickness);
    QFETCH(QString, scale);
    cleanup();  // the instance starts once the panel is there
    window.clear();
    if (WindowManager() != "Openbox") {
        QSKIP("openbox leaves the panel out of the room here; other desktops have their own ways");
    }
    panel = std::make_unique<Panel>(Panel::Edge(edge), thickness);
    QVERIFY2(panel->made(), "no connection to the X server for the panel");
    room = RoomBeside(Panel::Edge(edge), thickness);
    QTRY_COMPARE(availableArea(), room);
    QProcessEnvironment environment = korvella.processEnvironment();
    environment.insert("QT_SCALE_FACTOR", scale);
    window = startFirst(environment);
    QVERIFY2(!window.isEmpty(), "KORVELLA showed no window, or more than one");
}

// What the window shows, as the X server has it, in device pixels.
QImage AppTest::shot() const {
    QProcess import;
    import.start("import", {"-window", window, "png:-"});
    if (!import.waitForFinished(20000) || import.exitCode() != 0) {
        return {};
    }
    return QImage::fromData(import.readAllStandardOutput(), "PNG")
        .convertToFormat(QImage::Format_RGB32);
}

// A click at a place in the window, in device-independent pixels at `scale`: the test's own,
// unless the instance was started at another.
void AppTest::click(const QPoint& at, qreal scale) const {
    const QPoint scaled = at * scale;
    QVERIFY(RunToEnd("xdotool", {"mousemove", "--window", window, QString::number(scaled.x()),
                                 QString::number(scaled.y()), "click", "1"}));
}

// The client area on the screen, in device pixels.
QRect AppTest::clientArea() const {
    return OnScreen(window);
}

// The client area with the window manager's frame around it.
QRect AppTest::frame() const {
    const QList<qlonglong> extents = Cardinals(window, "_NET_FRAME_EXTENTS");
    if (extents.size() != 4) {
        return clientArea();
    }
    return clientArea().adjusted(-int(extents[0]), -int(extents[2]), int(extents[1]),
                                 int(extents[3]));
}

QString AppTest::windowState() const {
    return RunToEnd("xprop", {"-id", window, "_NET_WM_STATE"}).value_or(QString());
}

// What a forced change did, for its failure: each geometry the window was given since, where
// it is now, its state, and, under bspwm, what bspwm holds of it (floating or tiled, and the
// rectangle it keeps for it). A window never given its own size back again, though bspwm took
// it for floating, was never asked back; one bspwm holds tiled, refused.
QString AppTest::forcedChangeSeen(ConfigureEvents& events, qsizetype from, int change) const {
    const std::optional<QString> info = RunToEnd("xwininfo", {"-id", window});
    QString seen = QString("change %1: given %2; now %3 border %4; %5")
                       .arg(change)
                       .arg(events.given(from).join(", "), Shown(clientArea()))
                       .arg(WindowInfo(info.value_or(""), "Border width"))
                       .arg(windowState().trimmed());
    if (WindowManager() == "bspwm") {
        seen += "; bspwm: " +
                RunToEnd("bspc", {"query", "-T", "-n", window}).value_or("nothing").trimmed();
    }
    // Whether the window is late or never comes back: the check has failed either way.
    const QSize own = kSize * Scale();
    if (!events.resizedAndBack(from, own)) {
        QElapsedTimer waited;
        waited.start();
        const bool late = QTest::qWaitFor([&] { return events.resizedAndBack(from, own); }, 30000);
        seen += late ? QString("; back %1 ms later").arg(waited.elapsed())
                     : QString("; still not back 30 s later");
    }
    return seen;
}

void AppTest::closingEndsTheProgram_data() {
    QTest::addColumn<bool>("key");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");

    QTest::addRow("Alt+F4") << true << "xdotool" << QStringList{"key", "alt+F4"};
    // What the close box does: ask the window manager to close the window.
    QTest::addRow("close box") << false << "wmctrl" << QStringList{"-i", "-c", "%1"};
}

void AppTest::closingEndsTheProgram() {
    QFETCH(bool, key);
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);

    if (key) {
        // A key goes where the X input focus is: the window is activated, as a user's click would
        // do, and keyed once it has the focus. --sync need not wait for that: the window manager
        // may still name active the last instance's window, which is gone, and whose id the X
        // server has given this one.
        QVERIFY(RunToEnd("xdotool", {"windowactivate", "--sync", window}));
        QTRY_VERIFY2(HasTheInputFocus(window), qPrintable(FocusSeen(window)));
    }
    arguments.replaceInStrings("%1", window);
    const QString sent = FocusSeen(window);
    QVERIFY(RunToEnd(program, arguments));
    if (!korvella.waitForFinished(10000)) {
        QFAIL(qPrintable(
            QString("not closed: when asked, %1; 10 s later, %2").arg(sent, FocusSeen(window))));
    }
    QCOMPARE(korvella.exitStatus(), QProcess::NormalExit);
    QCOMPARE(korvella.exitCode(), 0);
}

QTEST_GUILESS_MAIN(AppTest)
#include "app_test.moc"
