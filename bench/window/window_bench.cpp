// A soak of the real window: 100,000 rolls of 100 dice clicked through Form1, with the resident
// memory before and after; the click-to-result time of the largest roll; and a roll of one die,
// to compare with screen readers' events off, on with nobody listening, and listened to. Needs a
// display.
#include <benchmark/benchmark.h>

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <vector>

#include "form1.h"

namespace {

Form1* form = nullptr;

double ResidentKiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * sysconf(_SC_PAGESIZE) / 1024;
}

// Clicks "Roll It" as a user would and lets the window repaint.
void ClickRollIt(QPushButton* button) {
    QTest::mouseClick(button, Qt::LeftButton);
    QCoreApplication::processEvents();
}

void Roll(benchmark::State& state, const QString& trait) {
    auto* Text1 = form->findChild<QLineEdit*>("Text1");
    auto* Text2 = form->findChild<QLineEdit*>("Text2");
    auto* Command1 = form->findChild<QPushButton*>("Command1");
    Text2->setText(trait);
    for (int i = 0; i < 1000; ++i) {  // caches and the first paints settle before "before"
        ClickRollIt(Command1);
    }
    const double before = ResidentKiB();
    for (auto _ : state) {
        ClickRollIt(Command1);
    }
    const double after = ResidentKiB();
    if (Text1->text().isEmpty()) {
        state.SkipWithError("the roll showed nothing");
    }
    state.counters["rss_before_KiB"] = before;
    state.counters["rss_after_KiB"] = after;
    state.counters["rss_growth_KiB"] = after - before;
}

void BM_SoakClick100Dice(benchmark::State& state) {
    Roll(state, "100");
}
BENCHMARK(BM_SoakClick100Dice)->Iterations(100'000)->Unit(benchmark::kMicrosecond);

void BM_Click32767Dice(benchmark::State& state) {
    Roll(state, "32767");
}
BENCHMARK(BM_Click32767Dice)->Unit(benchmark::kMicrosecond);

// One roll of one die through DRoll and the window's repaint, with what screen readers are told
// of it. Run it without an accessibility bus (Qt's accessibility off), under tests/with_atspi_bus
// (on, nobody listening), and there beside a client that listens: the differences are what the
// announcement and the events cost. CPU time counts every thread, Qt's D-Bus thread too.
void BM_RollOneDie(benchmark::State& state) {
    for (int i = 0; i < 1000; ++i) {
        form->DRoll(1);
        QCoreApplication::processEvents();
    }
    for (auto _ : state) {
        form->DRoll(1);
        QCoreApplication::processEvents();
    }
    state.counters["accessibility"] = QAccessible::isActive();
}
BENCHMARK(BM_RollOneDie)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Repetitions(10)
    ->ComputeStatistics("min",
                        [](const std::vector<double>& times) {
                            return *std::min_element(times.begin(), times.end());
                        })
    ->DisplayAggregatesOnly()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Form1 window;
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        return 1;
    }
    form = &window;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
