// The form's rules, as both windows follow them, with the windows' measures as numbers: no
// display, no toolkit in what is tested.
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "rules.h"

namespace form = korvella::form;

namespace korvella::form {

// How QCOMPARE shows the rules' values.
char* toString(const Point& point) {
    return QTest::toString(QStringLiteral("(%1, %2)").arg(point.x).arg(point.y));
}

char* toString(const std::optional<Point>& point) {
    return point ? toString(*point) : qstrdup("nowhere");
}

char* toString(const Size& size) {
    return QTest::toString(QStringLiteral("%1x%2").arg(size.width).arg(size.height));
}

char* toString(const Rect& rect) {
    return QTest::toString(QStringLiteral("%1,%2 %3x%4")
                               .arg(rect.left)
                               .arg(rect.top)
                               .arg(rect.width)
                               .arg(rect.height));
}

char* toString(const Margins& margins) {
    return QTest::toString(QStringLiteral("left %1, top %2, right %3, bottom %4")
                               .arg(margins.left)
                               .arg(margins.top)
                               .arg(margins.right)
                               .arg(margins.bottom));
}

}  // namespace korvella::form

using Rects = std::vector<form::Rect>;
using WorkAreas = std::vector<form::WorkArea>;
using Drawn = std::optional<form::Size>;
using Place = std::optional<form::Point>;
Q_DECLARE_METATYPE(form::Rect)
Q_DECLARE_METATYPE(form::Point)
Q_DECLARE_METATYPE(form::Size)
Q_DECLARE_METATYPE(Rects)
Q_DECLARE_METATYPE(Place)
Q_DECLARE_METATYPE(form::Margins)
Q_DECLARE_METATYPE(WorkAreas)
Q_DECLARE_METATYPE(Drawn)

namespace {

// The boxes and "Roll It" on the screen, for a window whose client area lies at `origin`, as
// both windows lay out the form at 96 and at 144 dpi.
struct Controls {
    form::Rect text1;
    form::Rect text2;
    form::Rect command1;
};

Controls At96(form::Point origin) {
    return {{origin.x + 88, origin.y + 8, 81, 19},
            {origin.x + 88, origin.y + 80, 81, 19},
            {origin.x + 8, origin.y + 120, 193, 25}};
}

Controls At144(form::Point origin) {
    return {{origin.x + 132, origin.y + 12, 122, 29},
            {origin.x + 132, origin.y + 120, 122, 29},
            {origin.x + 12, origin.y + 180, 290, 38}};
}

constexpr form::Rect kScreen{0, 0, 1280, 1024};

bool LetterOrDigit(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
           c == u'é';
}

}  // namespace

class FormTest : public QObject {
    Q_OBJECT

private slots:
    void fittedSize_data();
    void fittedSize();

    void textsToFit();

    void tipPlace_data();
    void tipPlace();
    void tipClearOfThePointerOnEveryRowOfTheGap_data();
    void tipClearOfThePointerOnEveryRowOfTheGap();

    void placeBeside_data();
    void placeBeside();
    void frameMargins_data();
    void frameMargins();
    void placeOf_data();
    void placeOf();
    void outerFor_data();
    void outerFor();
    void devicePixels_data();
    void devicePixels();
    void scaledRoom_data();
    void scaledRoom();
    void clientBeside_data();
    void clientBeside();

    void roomOf_data();
    void roomOf();
    void fontPixels_data();
    void fontPixels();

    void traitBoxTakes_data();
    void traitBoxTakes();

    void resultAnnouncement_data();
    void resultAnnouncement();

    void wholeNumberAt_data();
    void wholeNumberAt();
};

void FormTest::fittedSize_data() {
    QTest::addColumn<double>("wanted");
    QTest::addColumn<double>("largestFitting");  // everything fits at this size and below
    QTest::addColumn<double>("guess");
    QTest::addColumn<double>("fitted");

    // clang-format off
    QTest::addRow("the wanted size fits") << 10.3 << 12.0 << 10.3 << 10.3;
    QTest::addRow("just fits") << 10.3 << 10.3 << 10.3 << 10.3;
    // A 10.3 pt system font: the Qt window guesses from how much the texts overflow, the
    // Windows window from the size itself; both come to the same half point.
    QTest::addRow("10.3 pt, guessed from the overflow") << 10.3 << 9.7 << 9.6 << 9.5;
    QTest::addRow("10.3 pt, guessed at its own size") << 10.3 << 9.7 << 10.3 << 9.5;
    QTest::addRow("10.3 pt, guessed too small") << 10.3 << 9.7 << 7.2 << 9.5;
    QTest::addRow("10.3 pt, guessed too large") << 10.3 << 9.2 << 14.0 << 9.0;
    QTest::addRow("10.3 pt, fits at 10") << 10.3 << 10.0 << 10.3 << 10.0;
    QTest::addRow("a whole 10 pt") << 10.0 << 9.99 << 10.0 << 9.5;
    QTest::addRow("a half point") << 9.5 << 9.4 << 9.5 << 9.0;
    QTest::addRow("nothing fits") << 9.0 << 3.0 << 9.0 << 6.0;
    QTest::addRow("6 pt fits at the least") << 11.0 << 6.2 << 11.0 << 6.0;
    QTest::addRow("at 6 pt or below, nothing smaller") << 5.5 << 3.0 << 5.5 << 5.5;
    // clang-format on
}

void FormTest::fittedSize() {
    QFETCH(double, wanted);
    QFETCH(double, largestFitting);
    QFETCH(double, guess);
    QFETCH(double, fitted);

    std::vector<double> tried;
    const double size = form::FittedSize(
        wanted,
        [&](double size) {
            tried.push_back(size);
            return size <= largestFitting;
        },
        guess);
    QCOMPARE(size, fitted);
    // Every other size tried is a half point between 6 points and the wanted size, each once.
    for (std::size_t i = 0; i < tried.size(); ++i) {
        const double size = tried[i];
        if (size == wanted) {
            QCOMPARE(i, std::size_t{0});
            continue;
        }
        QVERIFY2(size >= 6 && size < wanted && std::fmod(size, 0.5) == 0,
                 qPrintable(QStringLiteral("tried %1 pt").arg(size)));
        QCOMPARE(std::count(tried.begin(), tried.end(), size), std::ptrdiff_t{1});
    }
}

void FormTest::textsToFit() {
    QStringList texts;
    for (const form::MustFit& text : form::kMustFit) {
        QString shown =
            QString::fromUtf8(text.control->name.data(), qsizetype(text.control->name.size())) +
            u' ' + QString::fromUtf8(text.text.data(), qsizetype(text.text.size()));
        if (text.box != nullptr) {
            shown += QStringLiteral(" before ") +
                     QString::fromUtf8(text.box->name.data(), qsizetype(text.box->name.size()));
        }
        texts << shown;
    }
    const QStringList wanted{
        "Label1 Successes: before Text1",   "Text1 -32767",     "Text1 65534", "Text2 -32768",
        "Label2 Trait Value: before Text2", "Command1 Roll It",
    };
    QCOMPARE(texts, wanted);
}

void FormTest::tipPlace_data() {
    QTest::addColumn<form::Point>("origin");  // the client area's top-left corner
    QTest::addColumn<form::Size>("tip");
    QTest::addColumn<form::Point>("pointer");
    QTest::addColumn<form::Rect>("workArea");
    QTest::addColumn<form::Point>("placed");

    // At 96 dpi, the client area at (100, 100): the gap between the boxes is rows 127 to 179,
    // the tip 230 wide from the trait box's left edge, 188. A 19 px tall tip halfway down the
    // gap covers rows 144 to 162.
    const form::Size tip{230, 19};
    const form::Point kAt100{100, 100};
    // clang-format off
    QTest::addRow("pointer away") << kAt100 << tip << form::Point{600, 600} << kScreen << form::Point{188, 144};
    QTest::addRow("pointer in the gap, above the tip") << kAt100 << tip << form::Point{247, 143} << kScreen << form::Point{188, 144};
    QTest::addRow("pointer on the tip's first row") << kAt100 << tip << form::Point{247, 144} << kScreen << form::Point{188, 145};
    QTest::addRow("pointer level with its middle") << kAt100 << tip << form::Point{247, 153} << kScreen << form::Point{188, 154};
    QTest::addRow("pointer below its middle") << kAt100 << tip << form::Point{247, 154} << kScreen << form::Point{188, 135};
    QTest::addRow("pointer on the tip's last row") << kAt100 << tip << form::Point{247, 162} << kScreen << form::Point{188, 143};
    QTest::addRow("pointer just left of the tip") << kAt100 << tip << form::Point{187, 150} << kScreen << form::Point{188, 144};
    QTest::addRow("pointer just right of the tip") << kAt100 << tip << form::Point{418, 150} << kScreen << form::Point{188, 144};
    QTest::addRow("pointer on its right column") << kAt100 << tip << form::Point{417, 150} << kScreen << form::Point{188, 151};
    // A tip reckoned 14 px tall takes rows 146 to 159, clear of a pointer on row 162: the tip
    // as wine draws it, 19 px tall, must go above it.
    QTest::addRow("14 px tip, pointer on row 162") << kAt100 << form::Size{230, 14} << form::Point{247, 162} << kScreen << form::Point{188, 146};
    QTest::addRow("19 px tip, pointer on row 162") << kAt100 << tip << form::Point{247, 162} << kScreen << form::Point{188, 143};
    // A work area smaller than the window: the tip stays wholly on it, its left and top edges
    // first.
    QTest::addRow("work area ends left of the tip's end") << kAt100 << tip << form::Point{600, 600} << form::Rect{0, 0, 300, 1024} << form::Point{70, 144};
    QTest::addRow("work area ends above the tip's end") << kAt100 << tip << form::Point{600, 600} << form::Rect{0, 0, 1280, 150} << form::Point{188, 131};
    QTest::addRow("work area begins right of the boxes") << kAt100 << tip << form::Point{600, 600} << form::Rect{200, 0, 1080, 1024} << form::Point{200, 144};
    QTest::addRow("work area narrower than the tip") << kAt100 << tip << form::Point{600, 600} << form::Rect{150, 120, 100, 10} << form::Point{150, 120};
    // A monitor right of another, its work area from x = 1280 to 2560: the tip stays on it at
    // either end, and goes no further than it must.
    const form::Rect right{1280, 0, 1280, 1024};
    QTest::addRow("on the right monitor, at its right edge") << form::Point{2400, 100} << tip << form::Point{600, 600} << right << form::Point{2330, 144};
    QTest::addRow("on the right monitor, at its left edge") << form::Point{1150, 100} << tip << form::Point{600, 600} << right << form::Point{1280, 144};
    QTest::addRow("on the right monitor, whole") << form::Point{1500, 100} << tip << form::Point{600, 600} << right << form::Point{1588, 144};
    // A work area that begins below a panel and ends right of the window, short of the tip.
    QTest::addRow("work area from (50, 130) to (350, 1024)") << kAt100 << tip << form::Point{600, 600} << form::Rect{50, 130, 300, 894} << form::Point{120, 144};
    QTest::addRow("the tip ends exactly at the work area's right edge") << kAt100 << tip << form::Point{600, 600} << form::Rect{0, 0, 418, 1024} << form::Point{188, 144};
    // clang-format on
}

void FormTest::tipPlace() {
    QFETCH(form::Point, origin);
    QFETCH(form::Size, tip);
    QFETCH(form::Point, pointer);
    QFETCH(form::Rect, workArea);
    QFETCH(form::Point, placed);

    const Controls controls = At96(origin);
    QCOMPARE(form::TipPlace(tip, controls.text1, controls.text2, pointer, workArea), placed);
}

void FormTest::tipClearOfThePointerOnEveryRowOfTheGap_data() {
    QTest::addColumn<int>("dpi");
    QTest::addColumn<form::Point>("origin");
    QTest::addColumn<form::Size>("tip");

    // Wine's tips: 19 px tall at 96 dpi, 28 at 144; a tip twice as tall still fits.
    QTest::addRow("96 dpi") << 96 << form::Point{129, 110} << form::Size{230, 19};
    QTest::addRow("96 dpi, a tall tip") << 96 << form::Point{129, 110} << form::Size{230, 26};
    QTest::addRow("144 dpi") << 144 << form::Point{194, 165} << form::Size{345, 28};
    QTest::addRow("144 dpi, a tall tip") << 144 << form::Point{194, 165} << form::Size{345, 39};
}

void FormTest::tipClearOfThePointerOnEveryRowOfTheGap() {
    QFETCH(int, dpi);
    QFETCH(form::Point, origin);
    QFETCH(form::Size, tip);

    const Controls controls = dpi == 96 ? At96(origin) : At144(origin);
    for (int y = form::Bottom(controls.text1); y < controls.text2.top; ++y) {
        for (int x : {controls.text2.left, controls.text2.left + tip.width / 2,
                      controls.text2.left + tip.width - 1}) {
            const form::Point pointer{x, y};
            const form::Point corner =
                form::TipPlace(tip, controls.text1, controls.text2, pointer, kScreen);
            const form::Rect placed{corner.x, corner.y, tip.width, tip.height};
            const QByteArray where = QStringLiteral("pointer (%1, %2), tip at (%3, %4)")
                                         .arg(x)
                                         .arg(y)
                                         .arg(corner.x)
                                         .arg(corner.y)
                                         .toUtf8();
            QVERIFY2(!form::Contains(placed, pointer), where.constData());
            QVERIFY2(!form::Overlap(placed, controls.text1), where.constData());
            QVERIFY2(!form::Overlap(placed, controls.text2), where.constData());
            QVERIFY2(!form::Overlap(placed, controls.command1), where.constData());
        }
    }
}

void FormTest::placeBeside_data() {
    QTest::addColumn<Rects>("others");
    QTest::addColumn<form::Size>("frame");
    QTest::addColumn<Rects>("workAreas");
    QTest::addColumn<Place>("placed");

    // Frames of 352 x 430 px (the client area with a title bar 30 px tall), a step of 30.
    const form::Size frame{352, 430};
    const Rects one{kScreen};
    const Rects two{kScreen, {1280, 0, 1280, 1024}};
    // clang-format off
    QTest::addRow("none other") << Rects{} << frame << one << Place{};
    QTest::addRow("right of the other") << Rects{{100, 100, 352, 430}} << frame << one << Place{{452, 130}};
    QTest::addRow("below the other") << Rects{{800, 50, 352, 430}} << frame << one << Place{{830, 480}};
    QTest::addRow("left of the other") << Rects{{900, 100, 352, 600}} << frame << one << Place{{548, 130}};
    QTest::addRow("above the other") << Rects{{0, 590, 1280, 430}} << frame << one << Place{{30, 160}};
    QTest::addRow("no room anywhere") << Rects{{0, 0, 1280, 1024}} << frame << one << Place{};
    QTest::addRow("a third in the way") << Rects{{100, 100, 352, 400}, {452, 130, 352, 430}} << frame << one << Place{{804, 160}};
    // With two monitors side by side, right of the other lies on the second one; a frame
    // across both lies on neither's work area.
    QTest::addRow("one monitor") << Rects{{1000, 100, 280, 600}} << frame << one << Place{{648, 130}};
    QTest::addRow("two monitors") << Rects{{1000, 100, 280, 600}} << frame << two << Place{{1280, 130}};
    QTest::addRow("the other across two monitors") << Rects{{1100, 100, 352, 600}} << frame << two << Place{{1452, 130}};
    QTest::addRow("one work area across two monitors") << Rects{{1000, 100, 100, 600}} << frame << Rects{{0, 0, 2560, 1024}} << Place{{1100, 130}};
    QTest::addRow("a frame across two monitors") << Rects{{1000, 100, 100, 600}} << frame << two << Place{{648, 130}};
    QTest::addRow("the other across two monitors, no room right") << Rects{{1100, 100, 352, 600}} << frame << Rects{{0, 0, 1280, 1024}, {1280, 0, 300, 1024}} << Place{{748, 130}};
    QTest::addRow("work area smaller than the window") << Rects{{0, 0, 100, 100}} << frame << Rects{{0, 0, 300, 200}} << Place{};
    QTest::addRow("work area with a panel") << Rects{{100, 100, 352, 430}} << frame << Rects{{0, 0, 1280, 500}} << Place{};
    // A frame that ends exactly at the work area's edge lies wholly on it.
    QTest::addRow("ends at the right edge") << Rects{{576, 100, 352, 430}} << frame << one << Place{{928, 130}};
    QTest::addRow("ends at the bottom edge") << Rects{{800, 164, 352, 430}} << frame << one << Place{{830, 594}};
    QTest::addRow("ends at the edge of a panel's work area") << Rects{{320, 40, 352, 430}} << frame << Rects{{0, 40, 1024, 984}} << Place{{672, 70}};
    QTest::addRow("one pixel past the edge") << Rects{{577, 100, 352, 430}} << frame << one << Place{{607, 530}};
    // A work area that does not start at 0: a panel on the left, one above.
    QTest::addRow("panel on the left") << Rects{{300, 100, 352, 430}} << frame << Rects{{300, 0, 980, 1024}} << Place{{652, 130}};
    QTest::addRow("panel on the left, no room left of the other") << Rects{{500, 100, 780, 924}} << frame << Rects{{300, 0, 980, 1024}} << Place{};
    // clang-format on
}

void FormTest::placeBeside() {
    QFETCH(Rects, others);
    QFETCH(form::Size, frame);
    QFETCH(Rects, workAreas);
    QFETCH(Place, placed);

    QCOMPARE(form::PlaceBeside(others, frame, 30, workAreas), placed);
}

void FormTest::frameMargins_data() {
    QTest::addColumn<form::Rect>("frame");
    QTest::addColumn<form::Rect>("client");
    QTest::addColumn<form::Margins>("margins");
    QTest::addColumn<int>("titleBar");  // where the toolkit's own is 15

    // clang-format off
    QTest::addRow("openbox's frame") << form::Rect{129, 110, 212, 183} << form::Rect{130, 132, 210, 160} << form::Margins{1, 22, 1, 1} << 22;
    QTest::addRow("openbox's frame at scale 2") << form::Rect{258, 220, 424, 344} << form::Rect{260, 242, 420, 320} << form::Margins{2, 22, 2, 2} << 22;
    QTest::addRow("Windows' visible frame") << form::Rect{129, 110, 212, 192} << form::Rect{130, 141, 210, 160} << form::Margins{1, 31, 1, 1} << 31;
    QTest::addRow("a border alone") << form::Rect{127, 108, 214, 164} << form::Rect{129, 110, 210, 160} << form::Margins{2, 2, 2, 2} << 15;
    QTest::addRow("no frame") << form::Rect{129, 110, 210, 160} << form::Rect{129, 110, 210, 160} << form::Margins{0, 0, 0, 0} << 15;
    QTest::addRow("a frame on a monitor left of the first") << form::Rect{-300, -20, 216, 198} << form::Rect{-297, 15, 210, 160} << form::Margins{3, 35, 3, 3} << 35;
    // clang-format on
}

void FormTest::frameMargins() {
    QFETCH(form::Rect, frame);
    QFETCH(form::Rect, client);
    QFETCH(form::Margins, margins);
    QFETCH(int, titleBar);

    QCOMPARE(form::MarginsOf(frame, client), margins);
    QCOMPARE(form::TitleBarHeight(margins, 15), titleBar);
}

void FormTest::placeOf_data() {
    QTest::addColumn<form::Rect>("whole");
    QTest::addColumn<form::Rect>("part");
    QTest::addColumn<form::Point>("place");
    QTest::addColumn<form::Point>("placed");

    // Windows 10 and 11 lay invisible borders, 7 px at 96 dpi and 11 at 144, left, right and
    // below the frame the user sees; the frame there must lie at the form's place.
    // clang-format off
    QTest::addRow("invisible borders at 96 dpi") << form::Rect{129, 110, 226, 199} << form::Rect{136, 110, 212, 192} << form::Point{129, 110} << form::Point{122, 110};
    QTest::addRow("invisible borders at 144 dpi") << form::Rect{194, 165, 340, 300} << form::Rect{205, 165, 318, 289} << form::Point{194, 165} << form::Point{183, 165};
    QTest::addRow("made elsewhere") << form::Rect{0, 0, 226, 199} << form::Rect{7, 0, 212, 192} << form::Point{129, 110} << form::Point{122, 110};
    QTest::addRow("no invisible borders (wine)") << form::Rect{400, 300, 216, 198} << form::Rect{400, 300, 216, 198} << form::Point{129, 110} << form::Point{129, 110};
    // The client area beside another window, within the frame that Windows moves.
    QTest::addRow("the client area within its frame") << form::Rect{129, 110, 216, 198} << form::Rect{132, 141, 210, 160} << form::Point{600, 141} << form::Point{597, 110};
    QTest::addRow("on a monitor left of the first") << form::Rect{0, 0, 226, 199} << form::Rect{7, 0, 212, 192} << form::Point{-1151, 110} << form::Point{-1158, 110};
    // clang-format on
}

void FormTest::placeOf() {
    QFETCH(form::Rect, whole);
    QFETCH(form::Rect, part);
    QFETCH(form::Point, place);
    QFETCH(form::Point, placed);

    QCOMPARE(form::PlaceOf(whole, part, place), placed);
}

void FormTest::outerFor_data() {
    QTest::addColumn<form::Size>("wanted");  // the client area's
    QTest::addColumn<form::Size>("outer");   // as the system names it
    QTest::addColumn<form::Size>("client");  // as it came out
    QTest::addColumn<form::Size>("outerFor");

    // The client area 210 x 160 at 96 dpi, 315 x 240 at 144; wine 10's frame 216 x 192 at 96,
    // 323 x 281 named at 144.
    // clang-format off
    QTest::addRow("96 dpi, the frame as named") << form::Size{210, 160} << form::Size{216, 192} << form::Size{210, 160} << form::Size{216, 192};
    QTest::addRow("144 dpi, the frame as named") << form::Size{315, 240} << form::Size{323, 281} << form::Size{315, 240} << form::Size{323, 281};
    // wine 10, its DPI gone to 144 within a session at 96: the frame drawn at 144 around a
    // window at 96 leaves the client area 13 px short.
    QTest::addRow("96 dpi, short in height") << form::Size{210, 160} << form::Size{216, 192} << form::Size{210, 147} << form::Size{216, 205};
    QTest::addRow("96 dpi, short in width") << form::Size{210, 160} << form::Size{216, 192} << form::Size{206, 160} << form::Size{220, 192};
    QTest::addRow("144 dpi, short in width") << form::Size{315, 240} << form::Size{323, 281} << form::Size{311, 240} << form::Size{327, 281};
    QTest::addRow("144 dpi, short in both") << form::Size{315, 240} << form::Size{323, 281} << form::Size{309, 227} << form::Size{329, 294};
    // A frame drawn at 96 dpi around a window at 144: the client area larger than wanted.
    QTest::addRow("144 dpi, larger in both") << form::Size{315, 240} << form::Size{323, 281} << form::Size{317, 250} << form::Size{321, 271};
    // clang-format on
}

void FormTest::outerFor() {
    QFETCH(form::Size, wanted);
    QFETCH(form::Size, outer);
    QFETCH(form::Size, client);
    QFETCH(form::Size, outerFor);

    QCOMPARE(form::OuterFor(wanted, outer, client), outerFor);
}

void FormTest::devicePixels_data() {
    QTest::addColumn<form::Rect>("scaled");
    QTest::addColumn<form::Point>("origin");  // the screen's top-left corner
    QTest::addColumn<double>("scale");
    QTest::addColumn<form::Rect>("device");

    // Qt's screens at 1280 x 1024 device pixels each, a second one right of the first.
    // clang-format off
    QTest::addRow("scale 1, a panel on the left") << form::Rect{300, 0, 980, 1024} << form::Point{0, 0} << 1.0 << form::Rect{300, 0, 980, 1024};
    QTest::addRow("scale 2, the whole screen") << form::Rect{0, 0, 640, 512} << form::Point{0, 0} << 2.0 << form::Rect{0, 0, 1280, 1024};
    QTest::addRow("scale 2, a panel on the left") << form::Rect{150, 0, 490, 512} << form::Point{0, 0} << 2.0 << form::Rect{300, 0, 980, 1024};
    QTest::addRow("scale 2, a panel above") << form::Rect{0, 20, 640, 492} << form::Point{0, 0} << 2.0 << form::Rect{0, 40, 1280, 984};
    QTest::addRow("scale 2, the second screen") << form::Rect{1280, 0, 640, 512} << form::Point{1280, 0} << 2.0 << form::Rect{1280, 0, 1280, 1024};
    QTest::addRow("scale 2, the second screen, a panel above") << form::Rect{1280, 20, 640, 492} << form::Point{1280, 0} << 2.0 << form::Rect{1280, 40, 1280, 984};
    QTest::addRow("scale 2, a screen left of the first") << form::Rect{-1280, 0, 640, 492} << form::Point{-1280, 0} << 2.0 << form::Rect{-1280, 0, 1280, 984};
    QTest::addRow("scale 1.5, halves up") << form::Rect{0, 0, 853, 683} << form::Point{0, 0} << 1.5 << form::Rect{0, 0, 1280, 1025};
    // The window at the form's place, 211 x 161 scaled pixels: a half up in either direction.
    QTest::addRow("scale 1.5, the window") << form::Rect{129, 110, 211, 161} << form::Point{0, 0} << 1.5 << form::Rect{194, 165, 317, 242};
    // clang-format on
}

// Each rectangle's top-left corner, in device pixels, comes back to its scaled place; its size
// alone is the same in device pixels wherever it lies.
void FormTest::devicePixels() {
    QFETCH(form::Rect, scaled);
    QFETCH(form::Point, origin);
    QFETCH(double, scale);
    QFETCH(form::Rect, device);

    QCOMPARE(form::ToDevicePixels(scaled, origin, scale), device);
    QCOMPARE(form::ToDevicePixels(form::Size{scaled.width, scaled.height}, scale),
             (form::Size{device.width, device.height}));
    QCOMPARE(form::FromDevicePixels({device.left, device.top}, origin, scale),
             (form::Point{scaled.left, scaled.top}));
}

void FormTest::scaledRoom_data() {
    QTest::addColumn<form::Rect>("reported");  // the toolkit's word on the room
    QTest::addColumn<form::Rect>("screen");    // in scaled pixels
    QTest::addColumn<double>("scale");
    QTest::addColumn<form::Rect>("room");

    // Screens of 1280 x 1024 device pixels, a second one right of the first; panels 500 px
    // wide, or 300 px high, in device pixels.
    // clang-format off
    QTest::addRow("scale 1, a panel on the left") << form::Rect{500, 0, 780, 1024} << form::Rect{0, 0, 1280, 1024} << 1.0 << form::Rect{500, 0, 780, 1024};
    QTest::addRow("scale 2, scaled whole") << form::Rect{250, 0, 390, 512} << form::Rect{0, 0, 640, 512} << 2.0 << form::Rect{250, 0, 390, 512};
    QTest::addRow("scale 2, the corner in device pixels, a panel on the left") << form::Rect{500, 0, 390, 512} << form::Rect{0, 0, 640, 512} << 2.0 << form::Rect{250, 0, 390, 512};
    QTest::addRow("scale 2, the corner in device pixels, a panel above") << form::Rect{0, 300, 640, 362} << form::Rect{0, 0, 640, 512} << 2.0 << form::Rect{0, 150, 640, 362};
    // The corner is the screen's, alike in both.
    QTest::addRow("scale 2, a panel on the right") << form::Rect{0, 0, 390, 512} << form::Rect{0, 0, 640, 512} << 2.0 << form::Rect{0, 0, 390, 512};
    QTest::addRow("scale 2, the second screen, the corner in device pixels") << form::Rect{1780, 300, 390, 362} << form::Rect{1280, 0, 640, 512} << 2.0 << form::Rect{1530, 150, 390, 362};
    QTest::addRow("scale 2, the second screen, scaled whole") << form::Rect{1530, 150, 390, 362} << form::Rect{1280, 0, 640, 512} << 2.0 << form::Rect{1530, 150, 390, 362};
    // A panel 301 px wide at 1.5: the room's corner, 200.67, and its width, 652.67, each round
    // up, a pixel past the screen's 853.
    QTest::addRow("scale 1.5, scaled whole, a pixel past") << form::Rect{201, 0, 653, 683} << form::Rect{0, 0, 853, 683} << 1.5 << form::Rect{201, 0, 653, 683};
    QTest::addRow("scale 1.5, the corner in device pixels") << form::Rect{300, 0, 653, 683} << form::Rect{0, 0, 853, 683} << 1.5 << form::Rect{200, 0, 653, 683};
    // A panel 4 px wide at scale 2 reaches two pixels past: the least that shows.
    QTest::addRow("scale 2, the corner in device pixels, two pixels past") << form::Rect{4, 0, 638, 512} << form::Rect{0, 0, 640, 512} << 2.0 << form::Rect{2, 0, 638, 512};
    QTest::addRow("scale 2, the corner in device pixels, below") << form::Rect{0, 4, 640, 510} << form::Rect{0, 0, 640, 512} << 2.0 << form::Rect{0, 2, 640, 510};
    // clang-format on
}

// The room lies on its screen, in scaled pixels, its size as the toolkit gave it.
void FormTest::scaledRoom() {
    QFETCH(form::Rect, reported);
    QFETCH(form::Rect, screen);
    QFETCH(double, scale);
    QFETCH(form::Rect, room);

    QCOMPARE(form::ScaledRoom(reported, screen, scale), room);
}

void FormTest::clientBeside_data() {
    QTest::addColumn<Rects>("others");
    QTest::addColumn<form::Size>("client");
    QTest::addColumn<form::Margins>("frame");
    QTest::addColumn<double>("scale");
    QTest::addColumn<WorkAreas>("workAreas");
    QTest::addColumn<Place>("placed");

    // Device pixels but for the work areas and the answer, in Qt's scaled pixels; the
    // toolkit's title bar 15 scaled pixels tall.
    const form::Size client{210, 160};
    const form::Size client2{420, 320};
    const form::Margins openbox{1, 22, 1, 1};
    const form::Margins openbox2{2, 22, 2, 2};
    const form::Margins border{2, 2, 2, 2};
    const WorkAreas whole{{{0, 0, 1280, 1024}}};
    const WorkAreas panelLeft{{{300, 0, 980, 1024}}};
    const WorkAreas panelLeft2{{{150, 0, 490, 512}, {0, 0}, 2}};
    const WorkAreas two2{{{0, 0, 640, 512}, {0, 0}, 2}, {{1280, 0, 640, 512}, {1280, 0}, 2}};
    // clang-format off
    QTest::addRow("none other") << Rects{} << client << openbox << 1.0 << whole << Place{};
    QTest::addRow("right of the first, a title bar lower") << Rects{{129, 110, 212, 183}} << client << openbox << 1.0 << whole << Place{{342, 154}};
    QTest::addRow("a panel on the left") << Rects{{300, 110, 212, 183}} << client << openbox << 1.0 << panelLeft << Place{{513, 154}};
    QTest::addRow("a panel above") << Rects{{100, 400, 1180, 624}} << client << openbox << 1.0 << WorkAreas{{{0, 120, 1280, 904}}} << Place{{123, 239}};
    QTest::addRow("a panel above, no room above the other") << Rects{{100, 400, 1180, 624}} << client << openbox << 1.0 << WorkAreas{{{0, 300, 1280, 724}}} << Place{};
    QTest::addRow("scale 2") << Rects{{258, 220, 424, 344}} << client2 << openbox2 << 2.0 << WorkAreas{{{0, 0, 640, 512}, {0, 0}, 2}} << Place{{342, 132}};
    QTest::addRow("scale 2, a panel on the left") << Rects{{300, 220, 424, 344}} << client2 << openbox2 << 2.0 << panelLeft2 << Place{{363, 132}};
    QTest::addRow("scale 2, a panel on the left, no room right") << Rects{{856, 220, 424, 344}} << client2 << openbox2 << 2.0 << panelLeft2 << Place{{217, 132}};
    QTest::addRow("scale 2, a panel above") << Rects{{258, 40, 424, 344}} << client2 << openbox2 << 2.0 << WorkAreas{{{0, 20, 640, 492}, {0, 0}, 2}} << Place{{342, 42}};
    QTest::addRow("scale 2, onto the second screen") << Rects{{856, 220, 424, 344}} << client2 << openbox2 << 2.0 << two2 << Place{{1281, 132}};
    QTest::addRow("scale 2, a border alone") << Rects{{300, 220, 424, 324}} << client2 << border << 2.0 << panelLeft2 << Place{{363, 126}};
    QTest::addRow("a border alone") << Rects{{129, 110, 214, 164}} << client << border << 1.0 << whole << Place{{345, 127}};
    // Windows: the visible frames, a monitor left of the primary.
    QTest::addRow("from a monitor left of the primary") << Rects{{-212, 100, 212, 192}} << client << form::Margins{1, 31, 1, 1} << 1.0 << WorkAreas{{{-1280, 0, 1280, 984}}, {{0, 0, 1920, 1040}}} << Place{{1, 162}};
    QTest::addRow("no room") << Rects{{0, 0, 1280, 1024}} << client << openbox << 1.0 << whole << Place{};
    // clang-format on
}

void FormTest::clientBeside() {
    QFETCH(Rects, others);
    QFETCH(form::Size, client);
    QFETCH(form::Margins, frame);
    QFETCH(double, scale);
    QFETCH(WorkAreas, workAreas);
    QFETCH(Place, placed);

    QCOMPARE(form::ClientBeside({others, client, frame, 15, scale, workAreas}), placed);
}

void FormTest::roomOf_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<Drawn>("drawn");
    QTest::addColumn<int>("margin");
    QTest::addColumn<form::Size>("room");

    // clang-format off
    // A label's room ends where its box begins, 64 px along at 96 dpi (1320 - 360 twips).
    QTest::addRow("Label1 at 96 dpi") << "Label1" << 96 << Drawn{} << 0 << form::Size{64, 17};
    QTest::addRow("Label2 at 96 dpi") << "Label2" << 96 << Drawn{} << 0 << form::Size{64, 17};
    QTest::addRow("Label2 at 144 dpi") << "Label2" << 144 << Drawn{} << 0 << form::Size{96, 26};
    QTest::addRow("Label2 at 120 dpi") << "Label2" << 120 << Drawn{} << 0 << form::Size{80, 21};
    // A box's line as the toolkit measures it, less its margins and the caret's pixel.
    QTest::addRow("Text2, Qt's line") << "Text2" << 96 << Drawn{{77, 15}} << 2 << form::Size{72, 15};
    QTest::addRow("Text1, Windows' line at 144 dpi") << "Text1" << 144 << Drawn{{110, 23}} << 0 << form::Size{109, 23};
    QTest::addRow("Text1, a margin at 144 dpi") << "Text1" << 144 << Drawn{{110, 23}} << 2 << form::Size{103, 23};
    // A button's place less its edges, 3 px a side at 96 dpi; or the style's measure.
    QTest::addRow("Command1, Windows' edges at 96 dpi") << "Command1" << 96 << Drawn{} << 3 << form::Size{187, 19};
    QTest::addRow("Command1, Windows' edges at 144 dpi") << "Command1" << 144 << Drawn{} << 3 << form::Size{280, 28};
    QTest::addRow("Command1, the style's contents") << "Command1" << 96 << Drawn{{185, 17}} << 0 << form::Size{185, 17};
    // clang-format on
}

void FormTest::roomOf() {
    QFETCH(QString, control);
    QFETCH(int, dpi);
    QFETCH(Drawn, drawn);
    QFETCH(int, margin);
    QFETCH(form::Size, room);

    const auto text = std::find_if(
        form::kMustFit.begin(), form::kMustFit.end(), [&control](const form::MustFit& text) {
            return QLatin1StringView(text.control->name.data(),
                                     qsizetype(text.control->name.size())) == control;
        });
    QVERIFY(text != form::kMustFit.end());
    QCOMPARE(form::RoomOf(*text, dpi, drawn, margin), room);
}

void FormTest::fontPixels_data() {
    QTest::addColumn<double>("points");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("pixels");   // to the nearest
    QTest::addColumn<double>("back");  // the points of a font of those pixels

    // clang-format off
    QTest::addRow("8 pt at 96 dpi") << 8.0 << 96 << 11 << 8.25;
    QTest::addRow("9 pt at 96 dpi") << 9.0 << 96 << 12 << 9.0;
    QTest::addRow("16 pt at 96 dpi") << 16.0 << 96 << 21 << 15.75;
    QTest::addRow("16 pt at 144 dpi") << 16.0 << 144 << 32 << 16.0;
    QTest::addRow("15.5 pt at 96 dpi") << 15.5 << 96 << 21 << 15.75;
    QTest::addRow("8 pt at 144 dpi") << 8.0 << 144 << 16 << 8.0;
    QTest::addRow("7.5 pt at 120 dpi, half up") << 7.5 << 120 << 13 << 7.8;
    QTest::addRow("6 pt at 96 dpi") << 6.0 << 96 << 8 << 6.0;
    // clang-format on
}

void FormTest::fontPixels() {
    QFETCH(double, points);
    QFETCH(int, dpi);
    QFETCH(int, pixels);
    QFETCH(double, back);

    QCOMPARE(form::PixelsOf(points, dpi), pixels);
    QCOMPARE(form::PointsOf(pixels, dpi), back);
}

void FormTest::traitBoxTakes_data() {
    QTest::addColumn<qulonglong>("length");
    QTest::addColumn<qulonglong>("removed");
    QTest::addColumn<qulonglong>("inserted");
    QTest::addColumn<bool>("takes");

    // clang-format off
    QTest::addRow("1000 into an empty box") << 0ull << 0ull << 1000ull << true;
    QTest::addRow("1001 into an empty box") << 0ull << 0ull << 1001ull << false;
    QTest::addRow("the 1000th character") << 999ull << 0ull << 1ull << true;
    QTest::addRow("the 1001st character") << 1000ull << 0ull << 1ull << false;
    QTest::addRow("one in place of one, full") << 1000ull << 1ull << 1ull << true;
    QTest::addRow("two in place of one, full") << 1000ull << 1ull << 2ull << false;
    QTest::addRow("all replaced") << 1000ull << 1000ull << 1000ull << true;
    QTest::addRow("deleting") << 1000ull << 10ull << 0ull << true;
    QTest::addRow("a paste of the largest size") << 5ull << 0ull << qulonglong(std::numeric_limits<std::size_t>::max()) << false;
    // clang-format on
}

void FormTest::traitBoxTakes() {
    QFETCH(qulonglong, length);
    QFETCH(qulonglong, removed);
    QFETCH(qulonglong, inserted);
    QFETCH(bool, takes);

    QCOMPARE(form::TraitBoxTakes(length, removed, inserted), takes);
}

void FormTest::resultAnnouncement_data() {
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("said");

    QTest::addRow("a count") << "3"
                             << "Successes: 3";
    QTest::addRow("the lowest") << "-32767"
                                << "Successes: -32767";
    QTest::addRow("nothing yet") << ""
                                 << "Successes: ";
}

void FormTest::resultAnnouncement() {
    QFETCH(QString, result);
    QFETCH(QString, said);

    QCOMPARE(QString::fromStdString(form::ResultAnnouncement(result.toStdString())), said);
}

void FormTest::wholeNumberAt_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("at");  // the caret's place where the double-click landed
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");  // 0: no number there

    // clang-format off
    QTest::addRow("-2 on its sign") << "-2" << 0 << 0 << 2;
    QTest::addRow("-2 on its digit") << "-2" << 1 << 0 << 2;
    QTest::addRow("-2 at its end") << "-2" << 2 << 0 << 2;
    QTest::addRow("12") << "12" << 0 << 0 << 2;
    QTest::addRow("-32768 in its middle") << "-32768" << 3 << 0 << 6;
    QTest::addRow("+5") << "+5" << 1 << 0 << 2;
    QTest::addRow("blanks around") << "  -7  " << 3 << 2 << 2;
    QTest::addRow("after the blanks") << "  -7  " << 5 << 0 << 0;
    QTest::addRow("a minus after a digit") << "4-2" << 2 << 2 << 1;
    QTest::addRow("a minus after a letter") << "x-2" << 2 << 2 << 1;
    QTest::addRow("a minus after an accented letter") << "é-2" << 2 << 2 << 1;
    QTest::addRow("a minus after a blank") << "ab -3" << 4 << 3 << 2;
    QTest::addRow("two signs") << "--5" << 2 << 1 << 2;
    QTest::addRow("a sign alone") << "-" << 0 << 0 << 0;
    QTest::addRow("a word") << "ab -3" << 1 << 0 << 0;
    QTest::addRow("empty") << "" << 0 << 0 << 0;
    QTest::addRow("past the end") << "12" << 3 << 0 << 0;
    // clang-format on
}

void FormTest::wholeNumberAt() {
    QFETCH(QString, text);
    QFETCH(int, at);
    QFETCH(int, start);
    QFETCH(int, length);

    const std::optional<form::Span> span = form::WholeNumberAt(
        std::u16string_view(QStringView(text).utf16(), std::size_t(text.size())), std::size_t(at),
        LetterOrDigit);
    if (length == 0) {
        QVERIFY2(!span,
                 qPrintable(QStringLiteral("selected %1, %2").arg(span->start).arg(span->length)));
    } else {
        QVERIFY(span.has_value());
        QCOMPARE(span->start, std::size_t(start));
        QCOMPARE(span->length, std::size_t(length));
    }
}

QTEST_APPLESS_MAIN(FormTest)
#include "form_test.moc"
