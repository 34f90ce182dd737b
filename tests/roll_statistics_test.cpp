// Statistical checks of the roll. Every generator here starts from a fixed state, so each run
// sees the same numbers and cannot flake; the bounds are set where a fair roll would fail
// only once in a million runs, so a biased face, a lost draw or a weak reseed still fails.
#include <QtTest>

#include <array>
#include <cmath>
#include <set>
#include <vector>

#include "random_source.h"
#include "recording_source.h"
#include "roll.h"

using korvella::RandomSource;

namespace {

// Pearson's chi-square of face counts against the uniform 1..6.
double ChiSquare(const std::array<long, 6>& counts) {
    long total = 0;
    for (long count : counts) {
        total += count;
    }
    const double expected = total / 6.0;
    double chi = 0;
    for (long count : counts) {
        chi += (count - expected) * (count - expected) / expected;
    }
    return chi;
}

// The chi-square distribution with 5 degrees of freedom exceeds this with p = 1e-6.
constexpr double kChiSquare5AtOneInAMillion = 35.89;

void Ignore(const std::string&) {}

}  // namespace

class RollStatisticsTest : public QObject {
    Q_OBJECT

private slots:
    void facesAreUniform();
    void firstFacesAfterEqualReseedsAreUniform();
    void countHasTheDiceMeanAndVariance();
    void equalReadingsNeverRepeatARoll();
};

void RollStatisticsTest::facesAreUniform() {
    RandomSource source({0x1234, 0x5678, 0x9abc, 0xdef0});
    std::array<long, 6> counts{};
    for (int i = 0; i < 600'000; ++i) {
        ++counts[korvella::Face(source.NextFraction()) - 1];
    }
    const double chi = ChiSquare(counts);
    QVERIFY2(chi < kChiSquare5AtOneInAMillion, qPrintable(QString::number(chi)));
}

void RollStatisticsTest::firstFacesAfterEqualReseedsAreUniform() {
    // The first die after a reseed shows how well the reseed mixes: one reading, 600,000 rolls.
    RecordingSource recording{.source = RandomSource({1, 2, 3, 4})};
    std::array<long, 6> counts{};
    for (int roll = 0; roll < 600'000; ++roll) {
        recording.drawn.clear();
        korvella::DRoll(
            std::int16_t{1}, recording, [] { return 43200.0f; }, Ignore);
        ++counts[korvella::Face(recording.drawn.front()) - 1];
    }
    const double chi = ChiSquare(counts);
    QVERIFY2(chi < kChiSquare5AtOneInAMillion, qPrintable(QString::number(chi)));
}

void RollStatisticsTest::countHasTheDiceMeanAndVariance() {
    // One die scores -1, 0, 1, 1, 1, 2: mean 2/3 and variance 8/9, so a roll of 100 dice has
    // mean 200/3 and variance 800/9.
    constexpr int kDice = 100;
    constexpr int kRolls = 100'000;
    constexpr double kMean = kDice * 2.0 / 3.0;
    constexpr double kVariance = kDice * 8.0 / 9.0;

    RandomSource source({42, 43, 44, 45});
    float now = 0.0f;
    double sum = 0;
    double sumOfSquares = 0;
    for (int roll = 0; roll < kRolls; ++roll) {
        korvella::DRoll(
            std::int16_t{kDice}, source, [&] { return now += 0.01f; },
            [&](const std::string& text) {
                const double count = std::stod(text);
                sum += count;
                sumOfSquares += count * count;
            });
    }
    const double mean = sum / kRolls;
    const double variance = (sumOfSquares - kRolls * mean * mean) / (kRolls - 1);

    // Bounds of five standard errors (p < 1e-6 for a near-normal statistic): the mean's
    // standard error is sqrt(variance / rolls), the sample variance's sqrt(2 / rolls) times
    // the variance for a sum of this many dice.
    const double meanBound = 5 * std::sqrt(kVariance / kRolls);
    const double varianceBound = 5 * kVariance * std::sqrt(2.0 / kRolls);
    QVERIFY2(std::abs(mean - kMean) < meanBound, qPrintable(QString::number(mean)));
    QVERIFY2(std::abs(variance - kVariance) < varianceBound, qPrintable(QString::number(variance)));
}

void RollStatisticsTest::equalReadingsNeverRepeatARoll() {
    // Twenty dice leave 2^1060 possible sequences: any repeat among a thousand is a fault.
    RecordingSource recording{.source = RandomSource({7, 7, 7, 7})};
    std::set<std::vector<double>> rolls;
    for (int roll = 0; roll < 1000; ++roll) {
        recording.drawn.clear();
        korvella::DRoll(
            std::int16_t{20}, recording, [] { return 3600.0f; }, Ignore);
        rolls.insert(recording.drawn);
    }
    QCOMPARE(rolls.size(), 1000u);
}

QTEST_APPLESS_MAIN(RollStatisticsTest)
#include "roll_statistics_test.moc"
