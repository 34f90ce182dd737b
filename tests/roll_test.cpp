/*
 * Tests the roll from the bottom up: the generator's outputs and reseeding, the reading of the
 * trait text, the step from fraction to face, a whole DRoll, and RollCommand, which joins reading
 * and rolling. Where calls and their order matter, a ScriptedSource supplies the dice and logs
 * what was asked of it, while a ResultBox collects the text. Where the numbers matter, real
 * generators start from a fixed four-word state, so results repeat from run to run. A die scores
 * -1 for a 1, 0 for a 2, 1 for a 3, 4 or 5, and 2 for a 6; the expected texts are sums of these.
 */
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "kernels.h"
#include "random_source.h"
#include "recording_source.h"
#include "roll.h"

using korvella::RandomSource;

namespace {

// Stands in for RandomSource: hands out scripted fractions, over and over, and logs each
// call as 'R' (reseed) or 'D' (draw), so a test sees what a roll asked for and in which order.
struct ScriptedSource {
    // Left empty, each draw is 0.0, which Face turns into a 1.
    std::vector<double> fractions{};
    QByteArray log{};
    std::vector<float> seeds{};
    int draws = 0;

    // Only records the reading. The script goes on from where it was, so a test's faces do not
    // depend on the clock.
    void Reseed(float seed) {
        log += 'R';
        seeds.push_back(seed);
    }
    double NextFraction() {
        log += 'D';
        const int index = draws++;
        // The empty check comes first because a remainder by a size of zero is undefined. With
        // fractions for 3 and 5, seven draws give 3, 5, 3, 5, 3, 5, 3.
        return fractions.empty() ? 0.0 : fractions[index % fractions.size()];
    }
};
static_assert(korvella::FractionSource<ScriptedSource>);

// What the window would show: every text DRoll set, in order.
struct ResultBox {
    std::vector<std::string> shown{};
    // The setter holds a pointer to this box, so the box must stay in place and outlive the roll
    // that uses it.
    auto Setter() {
        return [this](const std::string& text) { shown.push_back(text); };
    }
};

// The roll command wired as the window wires it, with every collaborator in sight.
struct PressRollIt {
    // These members add up over presses, so a test that expects exact counts needs a fresh
    // PressRollIt for each press.
    ScriptedSource source{};
    ResultBox box{};
    int traitReads = 0;
    int clockReads = 0;

    // Returns what RollCommand returns: true when the text was a trait and a roll was made, false
    // when it was rejected.
    bool operator()(const QString& traitText) {
        // The comma operator counts the read first, then yields the text; the clock below counts
        // the same way. Both lambdas capture by reference, which is enough because RollCommand
        // finishes before this call returns.
        return korvella::RollCommand([&] { return ++traitReads, traitText.toStdString(); },
                                     [&](const std::int16_t& X) {
                                         korvella::DRoll(
                                             X, source, [&] { return ++clockReads, 5.0f; },
                                             box.Setter());
                                     });
    }
};

// One fraction for each face, from the middle of its sixth.
double FractionFor(int face) {
    // The middle keeps clear of rounding at the edges of a sixth: for a 4 this is 3.5 / 6, and
    // times 6 that is near 3.5, well inside the range from 3 to 4.
    return (face - 0.5) / 6.0;
}

}  // namespace

// Qt Test runs each private slot as a test. A slot with a partner named after it plus _data runs
// once for each row the partner adds, and reads the row's columns with QFETCH by name and exact
// type, so both must change together.
class RollTest : public QObject {
    Q_OBJECT

private slots:
    void engineKnownAnswers();
    void fractionIsTopBitsOfOneOutput();
    void fractionNeverReachesOne();
    void sourcesStartApart();
    void allZeroStateIsRejected();
    void reseedMixesIntoState();

    void parseTrait_data();
    void parseTrait();
    void parseTraitRejects_data();
    void parseTraitRejects();

    void face_data();
    void face();

    void droll_data();
    void droll();
    void largestTraitOfSixes();
    void knownRolls_data();
    void knownRolls();
    void rollsInARowEachReseedFirst();
    void equalClockReadingsGiveNewRolls();

    void rollCommand_data();
    void rollCommand();
    void rollCommandRejects_data();
    void rollCommandRejects();
};

void RollTest::engineKnownAnswers() {
    // The first outputs of the reference xoshiro256** from the state {1, 2, 3, 4}.
    RandomSource source({1, 2, 3, 4});
    // An output is the second state word times 5, rotated left by 7, times 9. For the first that
    // is 2 * 5 = 10, then 1280, then 11520. The state step then makes the second word 2 ^ (3 ^ 1)
    // = 0, hence the second output of 0.
    const std::vector<quint64> expected{11520u, 0u, 1509978240u, 1215971899390074240u};
    for (quint64 want : expected) {
        QCOMPARE(source.Next(), want);
    }
}

// Two generators run in lockstep from one state. A draw that used up more or less than one output
// would put them out of step, and a later pass would fail.
void RollTest::fractionIsTopBitsOfOneOutput() {
    RandomSource raw({5, 6, 7, 8});
    RandomSource fractions({5, 6, 7, 8});
    for (int i = 0; i < 1000; ++i) {
        const double fraction = fractions.NextFraction();
        // Scaling by 2^53 is exact, and a 53-bit whole number fits a double exactly, so the two
        // sides can be compared without a tolerance.
        QCOMPARE(std::ldexp(fraction, 53), static_cast<double>(raw.Next() >> 11));
    }
}

void RollTest::fractionNeverReachesOne() {
    // With this second word the engine's first output is all ones, the largest it can give.
    RandomSource source({1, 0x4fc71c71c71c71c7, 3, 4});
    // All ones shifted right by 11 is 2^53 - 1, so the fraction is 1 - 2^-53. Times 6 it rounds to
    // 6 - 2^-50, still below 6, so the face cannot become a 7.
    const double fraction = source.NextFraction();
    QCOMPARE(fraction, std::nextafter(1.0, 0.0));
    QCOMPARE(korvella::Face(fraction), 6);
}

// However close together they are made, two sources start apart; two runs do too, which one
// process cannot see.
void RollTest::sourcesStartApart() {
    const RandomSource first;
    const RandomSource second;
    QVERIFY(first != second);
}

// xoshiro256** steps an all-zero state to itself and would put out zeros forever, so the
// constructor has to refuse it.
void RollTest::allZeroStateIsRejected() {
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, RandomSource({0, 0, 0, 0}));
}

void RollTest::reseedMixesIntoState() {
    // The same state and reading give the same sequence...
    RandomSource a({1, 2, 3, 4});
    RandomSource b({1, 2, 3, 4});
    a.Reseed(43200.5f);
    b.Reseed(43200.5f);
    QCOMPARE(a.Next(), b.Next());

    // ...but a reseed does not reset: different states stay different under one reading,
    RandomSource c({4, 3, 2, 1});
    c.Reseed(43200.5f);
    QVERIFY(a.Next() != c.Next());

    // and reseeding twice with one reading moves on instead of cancelling out.
    RandomSource once({1, 2, 3, 4});
    RandomSource twice({1, 2, 3, 4});
    once.Reseed(10.0f);
    twice.Reseed(10.0f);
    twice.Reseed(10.0f);
    QVERIFY(once.Next() != twice.Next());
    // The check above fails if the second reseed does nothing. This one fails if it undoes the
    // first, as a plain XOR of the reading into the state would.
    RandomSource untouched({1, 2, 3, 4});
    QVERIFY(twice.Next() != untouched.Next());
}

void RollTest::parseTrait_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("trait");

    QTest::addRow("plain") << QByteArray("7") << 7;
    QTest::addRow("negative") << QByteArray("-2") << -2;
    QTest::addRow("plus sign") << QByteArray("+5") << 5;
    QTest::addRow("zero") << QByteArray("0") << 0;
    QTest::addRow("minus zero") << QByteArray("-0") << 0;
    QTest::addRow("leading zeros") << QByteArray("0042") << 42;
    QTest::addRow("blanks around") << QByteArray(" \t 12\t ") << 12;
    QTest::addRow("line feed after") << QByteArray("12\n") << 12;
    QTest::addRow("carriage return after") << QByteArray("12\r") << 12;
    QTest::addRow("CR LF around") << QByteArray("\r\n12\r\n") << 12;
    QTest::addRow("line breaks among blanks") << QByteArray("\n \t-7\r\n\t \n\n") << -7;
    QTest::addRow("largest") << QByteArray("32767") << 32767;
    QTest::addRow("smallest") << QByteArray("-32768") << -32768;
    // The length of the text must not decide: a million and one digits still spell 9, so leading
    // zeros may not count towards overflow.
    QTest::addRow("a million leading zeros") << QByteArray(1'000'000, '0') + "9" << 9;
}

void RollTest::parseTrait() {
    QFETCH(QByteArray, text);
    QFETCH(int, trait);
    // The view is built from pointer and size, so a NUL inside the text reaches the parser instead
    // of ending the text early.
    const auto parsed = korvella::ParseTrait(std::string_view(text.constData(), text.size()));
    QVERIFY(parsed.has_value());
    // The braces allow only a widening conversion, so this line stops compiling if the parsed type
    // no longer fits an int.
    QCOMPARE(int{*parsed}, trait);
}

void RollTest::parseTraitRejects_data() {
    QTest::addColumn<QByteArray>("text");

    QTest::addRow("empty") << QByteArray("");
    QTest::addRow("blanks only") << QByteArray(" \t ");
    QTest::addRow("letters") << QByteArray("abc");
    QTest::addRow("trailing junk") << QByteArray("7a");
    QTest::addRow("fraction") << QByteArray("1.5");
    QTest::addRow("exponent") << QByteArray("1e3");
    QTest::addRow("hex") << QByteArray("0x10");
    QTest::addRow("group separator") << QByteArray("1,000");
    QTest::addRow("inner blank") << QByteArray("1 000");
    QTest::addRow("blank after sign") << QByteArray("- 5");
    QTest::addRow("sign alone") << QByteArray("+");
    // One sign at most. A parser that skips a plus and then reads a signed number would wrongly
    // take this as -5.
    QTest::addRow("two signs") << QByteArray("+-5");
    QTest::addRow("two minus signs") << QByteArray("--5");
    QTest::addRow("two plus signs") << QByteArray("++5");
    QTest::addRow("line breaks only") << QByteArray("\r\n\n\r");
    QTest::addRow("line feed inside") << QByteArray("1\n2");
    QTest::addRow("CR LF inside") << QByteArray("1\r\n2");
    QTest::addRow("line feed after sign") << QByteArray("-\n5");
    // std::isspace counts vertical tab and form feed as blanks, but the trait text may be
    // surrounded only by spaces, tabs, carriage returns and line feeds.
    QTest::addRow("vertical tab") << QByteArray("5\v");
    QTest::addRow("form feed") << QByteArray("\f5");
    // The literal is split because a hex escape takes every hex digit that follows: written
    // together, the 5 would become part of the escape.
    QTest::addRow("no-break space") << QByteArray("\xc2\xa0") + "5";
    // The octal escape ends after three digits, so the bytes are 5, NUL, 5. The size is given
    // because the length would otherwise stop at the NUL.
    QTest::addRow("NUL inside") << QByteArray("5\0005", 3);
    QTest::addRow("arabic-indic digit") << QByteArray("\xd9\xa3");
    QTest::addRow("fullwidth digit") << QByteArray("\xef\xbc\x97");
    QTest::addRow("one above largest") << QByteArray("32768");
    QTest::addRow("one below smallest") << QByteArray("-32769");
    QTest::addRow("plus one above largest") << QByteArray("+32768");
    QTest::addRow("far beyond 64 bits") << QByteArray("99999999999999999999999");
    // The value must not wrap round into the 16-bit range, however many digits follow.
    QTest::addRow("ten million digits") << QByteArray(10'000'000, '9');
}

void RollTest::parseTraitRejects() {
    QFETCH(QByteArray, text);
    QCOMPARE(korvella::ParseTrait(std::string_view(text.constData(), text.size())), std::nullopt);
}

void RollTest::face_data() {
    QTest::addColumn<double>("fraction");
    QTest::addColumn<int>("face");

    QTest::addRow("zero") << 0.0 << 1;
    QTest::addRow("largest below one") << std::nextafter(1.0, 0.0) << 6;
    // Either side of each sixth, as the double product fraction * 6 rounds it.
    QTest::addRow("below 1/6") << 0x1.5555555555554p-3 << 1;
    // This double lies slightly below 1/6, yet times 6 it rounds to exactly 1, so the face is
    // already 2. One step lower the product stays below 1.
    QTest::addRow("at 1/6") << 0x1.5555555555555p-3 << 2;
    QTest::addRow("below 2/6") << 0x1.5555555555554p-2 << 2;
    QTest::addRow("at 2/6") << 0x1.5555555555555p-2 << 3;
    QTest::addRow("below 3/6") << 0x1.fffffffffffffp-2 << 3;
    QTest::addRow("at 3/6") << 0.5 << 4;
    QTest::addRow("below 4/6") << 0x1.5555555555554p-1 << 4;
    QTest::addRow("at 4/6") << 0x1.5555555555555p-1 << 5;
    // Just under 5/6, yet the product rounds up to exactly 5.
    QTest::addRow("below 5/6") << 0x1.aaaaaaaaaaaa9p-1 << 5;
    QTest::addRow("at 5/6") << 0x1.aaaaaaaaaaaaap-1 << 6;
}

void RollTest::face() {
    QFETCH(double, fraction);
    QFETCH(int, face);
    QCOMPARE(korvella::Face(fraction), face);
}

// The faces are a script that repeats when there are more dice than entries, so one entry is
// enough for "all 4s". The first row scores 2 - 1 + 1 + 0 = 2.
void RollTest::droll_data() {
    QTest::addColumn<int>("trait");
    QTest::addColumn<QList<int>>("faces");
    QTest::addColumn<QString>("shown");

    QTest::addRow("6 1 3 2") << 4 << QList<int>{6, 1, 3, 2} << "2";
    QTest::addRow("each face once") << 6 << QList<int>{1, 2, 3, 4, 5, 6} << "4";
    QTest::addRow("all 4s") << 4 << QList<int>{4} << "4";
    QTest::addRow("all 2s") << 5 << QList<int>{2} << "0";
    QTest::addRow("three 1s") << 3 << QList<int>{1} << "-3";
    QTest::addRow("one 6") << 1 << QList<int>{6} << "2";
    QTest::addRow("seven dice") << 7 << QList<int>{3, 5} << "7";
    // A trait of zero or less rolls no dice and shows 0. The scripted 6 would raise the count if a
    // die were drawn after all.
    QTest::addRow("zero") << 0 << QList<int>{6} << "0";
    QTest::addRow("negative") << -5 << QList<int>{6} << "0";
    QTest::addRow("smallest") << -32768 << QList<int>{6} << "0";
}

void RollTest::droll() {
    QFETCH(int, trait);
    QFETCH(QList<int>, faces);
    QFETCH(QString, shown);

    ScriptedSource source;
    for (int face : faces) {
        source.fractions.push_back(FractionFor(face));
    }
    int clockReads = 0;
    ResultBox box;
    const std::int16_t X = static_cast<std::int16_t>(trait);
    korvella::DRoll(
        X, source, [&] { return ++clockReads, 1234.5f; }, box.Setter());

    QCOMPARE(clockReads, 1);
    QCOMPARE(source.seeds, std::vector<float>{1234.5f});
    // One reseed before anything else, then exactly one draw per die.
    QCOMPARE(source.log, 'R' + QByteArray(std::max(trait, 0), 'D'));
    QCOMPARE(box.shown.size(), 1u);
    QCOMPARE(QString::fromStdString(box.shown.front()), shown);
}

void RollTest::largestTraitOfSixes() {
    // 2 * 32767 does not fit 16 bits; the true count is shown.
    ScriptedSource source{.fractions = {FractionFor(6)}};
    ResultBox box;
    korvella::DRoll(
        std::int16_t{32767}, source, [] { return 0.0f; }, box.Setter());
    QCOMPARE(source.draws, 32767);
    // Kept in a signed 16-bit number, 65534 would wrap to -2.
    QCOMPARE(box.shown, std::vector<std::string>{"65534"});
}

void RollTest::knownRolls_data() {
    QTest::addColumn<QList<quint64>>("state");
    QTest::addColumn<float>("reading");
    QTest::addColumn<int>("trait");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("kernel");

    // What the roll showed from these states before its kernel was last tuned: the same
    // faces, or these counts would move. Through DRoll, with the kernel it chooses here, and
    // through every kernel this machine can run.
    const QList<quint64> dense{0x0123456789abcdef, 0xfedcba9876543210, 0x0f1e2d3c4b5a6978,
                               0x8796a5b4c3d2e1f0};
    // "DRoll" is not a kernel name but a mark that tells knownRolls to go through DRoll itself.
    // The other entries force one kernel each.
    QStringList kernels{"DRoll"};
    for (const korvella::Kernel kernel : korvella::KernelsHere()) {
        kernels << korvella::KernelName(kernel);
    }
    for (const QString& kernel : kernels) {
        // The kernel is part of the row's name, so a failure tells which one disagrees.
        const auto row = [&](const char* name) -> QTestData& {
            return QTest::addRow("%s, %s", name, qPrintable(kernel));
        };
        // clang-format off
        row("4 dice at noon")           << QList<quint64>{1, 2, 3, 4} << 43200.5f   << 4     << "1"     << kernel;
        row("32767 dice at noon")       << QList<quint64>{1, 2, 3, 4} << 43200.5f   << 32767 << "21654" << kernel;
        row("1 die at midnight")        << QList<quint64>{9, 8, 7, 6} << 0.0f       << 1     << "1"     << kernel;
        row("100 dice before midnight") << QList<quint64>{9, 8, 7, 6} << 86399.99f  << 100   << "77"    << kernel;
        row("32767 dice, dense state")  << dense                      << 12345.678f << 32767 << "22095" << kernel;
        // clang-format on
    }
}

void RollTest::knownRolls() {
    QFETCH(QList<quint64>, state);
    QFETCH(float, reading);
    QFETCH(int, trait);
    QFETCH(QString, shown);
    QFETCH(QString, kernel);

    // Kept unchanged so that the second roll below can begin from the very same state.
    const RandomSource start({state[0], state[1], state[2], state[3]});
    RandomSource source = start;
    const auto X = static_cast<std::int16_t>(trait);
    ResultBox box;
    if (kernel == "DRoll") {
        korvella::DRoll(
            X, source, [&] { return reading; }, box.Setter());
    } else {
        const auto kernels = korvella::KernelsHere();
        const auto forced = std::ranges::find_if(
            kernels, [&](korvella::Kernel k) { return kernel == korvella::KernelName(k); });
        // QVERIFY leaves the test when it fails, so the end iterator is not dereferenced below.
        QVERIFY(forced != kernels.end());
        // Calling a kernel directly bypasses DRoll, so the reseed that DRoll makes before its
        // first draw has to be made here. Without it the counts would belong to another sequence.
        source.Reseed(reading);
        box.shown.push_back(std::to_string(korvella::SuccessCountWith(*forced, X, source)));
    }
    QCOMPARE(box.shown, std::vector<std::string>{shown.toStdString()});

    // The generator is left where one draw a die leaves it.
    RecordingSource drawn{.source = start};
    // A recording source makes the roll draw its fractions one by one, which gives the end state
    // to compare with. A kernel that ran ahead and left extra outputs consumed could show the
    // right count and still fail here.
    korvella::DRoll(
        X, drawn, [&] { return reading; }, [](const std::string&) {});
    QCOMPARE(drawn.drawn.size(), static_cast<std::size_t>(std::max(trait, 0)));
    QVERIFY(source == drawn.source);
}

void RollTest::rollsInARowEachReseedFirst() {
    ScriptedSource source{.fractions = {FractionFor(3)}};
    ResultBox box;
    float now = 100.0f;
    // Steps of a quarter are exact in a float, so the readings 100.25 and 100.5 can be compared
    // for equality.
    const auto clock = [&] { return now += 0.25f; };
    korvella::DRoll(std::int16_t{3}, source, clock, box.Setter());
    korvella::DRoll(std::int16_t{3}, source, clock, box.Setter());
    QCOMPARE(source.log, QByteArray("RDDDRDDD"));
    QCOMPARE(source.seeds, (std::vector<float>{100.25f, 100.5f}));
    QCOMPARE(box.shown, (std::vector<std::string>{"3", "3"}));
}

void RollTest::equalClockReadingsGiveNewRolls() {
    RecordingSource recording{.source = RandomSource({9, 8, 7, 6})};
    const auto sameReading = [] { return 43200.0f; };
    const auto ignore = [](const std::string&) {};

    korvella::DRoll(std::int16_t{20}, recording, sameReading, ignore);
    const std::vector<double> first = recording.drawn;
    // Without this the second recording would also hold the first roll's 20 fractions, and would
    // differ from the first even if the roll repeated.
    recording.drawn.clear();
    korvella::DRoll(std::int16_t{20}, recording, sameReading, ignore);
    QCOMPARE(recording.drawn.size(), 20u);
    // The generator's state carries over between rolls. If a reseed replaced the state with the
    // reading, both rolls would be the same.
    QVERIFY(recording.drawn != first);
}

void RollTest::rollCommand_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("trait");

    QTest::addRow("seven") << "7" << 7;
    QTest::addRow("blanks and sign") << " +3 " << 3;
    QTest::addRow("negative") << "-2" << -2;
    QTest::addRow("copied with its line break") << "12\r\n" << 12;
}

void RollTest::rollCommand() {
    QFETCH(QString, text);
    QFETCH(int, trait);

    // Each 4 scores 1, so the text shown equals the number of dice. For "-2" that is no dice and a
    // shown "0": a negative trait is accepted, and the clock is still read once.
    PressRollIt press{.source = {.fractions = {FractionFor(4)}}};
    QVERIFY(press(text));
    QCOMPARE(press.traitReads, 1);
    QCOMPARE(press.clockReads, 1);
    QCOMPARE(press.source.draws, std::max(trait, 0));
    QCOMPARE(press.box.shown, std::vector<std::string>{std::to_string(std::max(trait, 0))});
}

void RollTest::rollCommandRejects_data() {
    QTest::addColumn<QString>("text");

    QTest::addRow("empty") << "";
    QTest::addRow("letters") << "seven";
    QTest::addRow("above largest") << "32768";
    QTest::addRow("below smallest") << "-32769";
    QTest::addRow("line break inside") << "1\n2";
}

// Rejected text must stop the command before the roll: no clock reading, no reseed, no draw and no
// text set, so whatever result was showing stays.
void RollTest::rollCommandRejects() {
    QFETCH(QString, text);

    PressRollIt press;
    QVERIFY(!press(text));
    QCOMPARE(press.traitReads, 1);
    QCOMPARE(press.clockReads, 0);
    QCOMPARE(press.source.log, QByteArray());
    QVERIFY(press.box.shown.empty());
}

// Makes a main that runs the slots without creating an application object. The moc include after
// it is needed because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_APPLESS_MAIN(RollTest)
#include "roll_test.moc"
