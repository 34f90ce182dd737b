// The roll's kernels against the roll's generic path, which scores Face(fraction) with the
// double arithmetic: every kernel this machine can run, with raw outputs planted where the face
// steps, in every lane and in the leftover dice, and over many rolls of the real engine.
#include <QtTest>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#ifdef __x86_64__
#include <cpuid.h>
#endif

#include "kernels.h"
#include "planted_outputs.h"
#include "random_source.h"
#include "roll.h"

using korvella::Kernel;
using korvella::RandomSource;

Q_DECLARE_METATYPE(Kernel)

namespace {

// The raw output's fraction, as RandomSource::NextFraction makes it.
double FractionOf(std::uint64_t output) {
    return static_cast<double>(output >> 11) * 0x1.0p-53;
}

// A kernel's count of `outputs`, checking it took exactly one output a die.
int KernelCount(Kernel kernel, const std::vector<std::uint64_t>& outputs, int dice) {
    PlantedOutputs planted{outputs.data()};
    const int count = korvella::RunKernel(kernel, dice, planted);
    if (planted.next != outputs.data() + std::max(dice, 0)) {
        qWarning("the kernel took %td outputs for %d dice", planted.next - outputs.data(), dice);
        return std::numeric_limits<int>::min();
    }
    return count;
}

// The generic path's count of the same outputs.
int GenericCount(const std::vector<std::uint64_t>& outputs, int dice) {
    PlantedFractions fractions{outputs.data()};
    return korvella::SuccessCount(static_cast<std::int16_t>(dice), fractions);
}

// Rolls through the generic path, one fraction a die, on the source it is given.
struct GenericPath {
    RandomSource& source;

    void Reseed(float seed) { source.Reseed(seed); }
    double NextFraction() { return source.NextFraction(); }
};

// Rows for every kernel this machine can run, each named after its kernel first.
void AddRowsForEachKernel(const auto& addRows) {
    for (const Kernel kernel : korvella::KernelsHere()) {
        addRows(QByteArray(korvella::KernelName(kernel)) + ": ", kernel);
    }
}

// What the CPU says, asked directly: AVX2, and a system that saves the vector registers.
bool CpuHasAvx2() {
#ifdef __x86_64__
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) {
        return false;
    }
    const bool osSavesVectors = (ecx & bit_OSXSAVE) && (ecx & bit_AVX);
    if (!osSavesVectors) {
        return false;
    }
    unsigned xcr0 = 0, xcr0High = 0;
    asm("xgetbv" : "=a"(xcr0), "=d"(xcr0High) : "c"(0));
    if ((xcr0 & 0x6) != 0x6) {
        return false;
    }
    return __get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) && (ebx & bit_AVX2);
#else
    return false;
#endif
}

}  // namespace

class KernelTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void kernelsFollowTheCpu();

    void stepPoints_data();
    void stepPoints();
    void plantedOutputs_data();
    void plantedOutputs();
    void matchesTheGenericPath_data();
    void matchesTheGenericPath();
};

void KernelTest::initTestCase() {
    QByteArray names;
    for (const Kernel kernel : korvella::KernelsHere()) {
        names += QByteArray(" ") + korvella::KernelName(kernel);
    }
    qInfo("kernels here:%s", names.constData());
}

void KernelTest::kernelsFollowTheCpu() {
    const auto kernels = korvella::KernelsHere();
    QVERIFY(!kernels.empty());
    QCOMPARE(kernels.front(), Kernel::kScalar);
    QCOMPARE(korvella::ChosenKernel(), kernels.back());
    QCOMPARE(std::ranges::count(kernels, Kernel::kAvx2) == 1, CpuHasAvx2());

    // A roll on a RandomSource takes the chosen kernel: the same count and the same state.
    RandomSource dispatched({11, 12, 13, 14});
    RandomSource chosen({11, 12, 13, 14});
    QCOMPARE(korvella::SuccessCount(std::int16_t{1001}, dispatched),
             korvella::SuccessCountWith(korvella::ChosenKernel(), std::int16_t{1001}, chosen));
    QVERIFY(dispatched == chosen);
}

void KernelTest::stepPoints_data() {
    QTest::addColumn<Kernel>("kernel");
    QTest::addColumn<quint64>("output");
    QTest::addColumn<int>("face");

    // The face steps up at these raw outputs, each one the first output of its face. The face
    // never falls as the output grows (the fraction is the output's top bits, and rounding the
    // product by 6 keeps the order), so it is 1 from 0, 6 at the largest output, and these are
    // its only steps. A kernel's score also only grows with the output (it compares with fixed
    // thresholds), so where it matches at both sides of each step and at both ends it matches
    // for every one of the 2^64 outputs.
    struct Step {
        quint64 output;
        int face;
    };
    static constexpr Step kSteps[] = {{0x2aaaaaaaaaaab000, 2},
                                      {0x5555555555555800, 3},
                                      {0x8000000000000000, 4},
                                      {0xaaaaaaaaaaaaa800, 5},
                                      {0xd555555555555000, 6}};
    AddRowsForEachKernel([](const QByteArray& name, Kernel kernel) {
        QTest::addRow("%slowest output", name.constData()) << kernel << quint64{0} << 1;
        for (const Step& step : kSteps) {
            QTest::addRow("%sbelow the step to %d", name.constData(), step.face)
                << kernel << step.output - 1 << step.face - 1;
            QTest::addRow("%sstep to %d", name.constData(), step.face)
                << kernel << step.output << step.face;
            QTest::addRow("%sabove the step to %d", name.constData(), step.face)
                << kernel << step.output + 1 << step.face;
        }
        QTest::addRow("%shighest output", name.constData()) << kernel << ~quint64{0} << 6;
    });
}

void KernelTest::stepPoints() {
    QFETCH(Kernel, kernel);
    QFETCH(quint64, output);
    QFETCH(int, face);

    // The double arithmetic itself makes this face here.
    QCOMPARE(korvella::Face(FractionOf(output)), face);
    // The kernel scores it so, in each lane of its widest loop and in the dice left over.
    for (const int dice : {1, 7, 8, 19}) {
        const std::vector<std::uint64_t> outputs(dice, output);
        QCOMPARE(KernelCount(kernel, outputs, dice), dice * korvella::kScore[face - 1]);
    }
}

void KernelTest::plantedOutputs_data() {
    QTest::addColumn<Kernel>("kernel");
    QTest::addColumn<int>("dice");

    AddRowsForEachKernel([](const QByteArray& name, Kernel kernel) {
        for (const int dice : {-5, 0, 1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 24, 100, 32767}) {
            QTest::addRow("%s%d dice", name.constData(), dice) << kernel << dice;
        }
    });
}

void KernelTest::plantedOutputs() {
    QFETCH(Kernel, kernel);
    QFETCH(int, dice);

    // The engine's outputs, with outputs at and beside every step planted at the first 24
    // positions and the last 24: all lanes of the first turns of the loop, of its last, and
    // every leftover die.
    constexpr std::uint64_t kPlanted[] = {
        0,
        0x2aaaaaaaaaaaafff,
        0x2aaaaaaaaaaab000,
        0x55555555555557ff,
        0x5555555555555800,
        0x7fffffffffffffff,
        0x8000000000000000,
        0xaaaaaaaaaaaaa7ff,
        0xaaaaaaaaaaaaa800,
        0xd555555555554fff,
        0xd555555555555000,
        ~std::uint64_t{0},
    };
    RandomSource engine({21, 22, 23, 24});
    std::vector<std::uint64_t> outputs(std::max(dice, 0) + 1);
    for (std::uint64_t& output : outputs) {
        output = engine.Next();
    }
    const int size = std::max(dice, 0);
    for (int i = 0; i < std::min(size, 24); ++i) {
        outputs[i] = kPlanted[(i * 5) % std::size(kPlanted)];
        outputs[size - 1 - i] = kPlanted[(i * 7) % std::size(kPlanted)];
    }

    QCOMPARE(KernelCount(kernel, outputs, dice), GenericCount(outputs, dice));
}

void KernelTest::matchesTheGenericPath_data() {
    QTest::addColumn<Kernel>("kernel");
    AddRowsForEachKernel([](const QByteArray& name, Kernel kernel) {
        QTest::addRow("%s2000 rolls", name.constData()) << kernel;
    });
}

void KernelTest::matchesTheGenericPath() {
    QFETCH(Kernel, kernel);

    // Rolls of random sizes, half of them small, so both the leftover dice and the long loop
    // see every remainder; each from where the one before left the engine.
    std::mt19937 sizes(2026);
    std::uniform_int_distribution<int> small(-2, 40);
    std::uniform_int_distribution<int> large(0, 32767);
    RandomSource fast({0x0123456789abcdef, 0xfedcba9876543210, 5, 6});
    RandomSource generic = fast;
    GenericPath reference{generic};
    for (int roll = 0; roll < 2000; ++roll) {
        const auto dice = static_cast<std::int16_t>(roll % 2 ? small(sizes) : large(sizes));
        const float reading = 0.25f * static_cast<float>(roll);
        fast.Reseed(reading);
        reference.Reseed(reading);
        QCOMPARE(korvella::SuccessCountWith(kernel, dice, fast),
                 korvella::SuccessCount(dice, reference));
        QVERIFY2(fast == generic,
                 qPrintable(QString("after roll %1 of %2 dice").arg(roll).arg(dice)));
    }
}

QTEST_APPLESS_MAIN(KernelTest)
#include "kernel_test.moc"
