// How fast a roll is, against the floor of its generator and against the roll a programmer
// would write first. Prints the ratios after the table.
#include <benchmark/benchmark.h>

#include <bit>
#include <cstdio>
#include <map>
#include <random>
#include <string>

#include "clock.h"
#include "random_source.h"
#include "roll.h"

namespace {

using korvella::RandomSource;

void BM_Roll(benchmark::State& state) {
    RandomSource source;
    const auto X = static_cast<std::int16_t>(state.range(0));
    for (auto _ : state) {
        korvella::DRoll(X, source, korvella::SecondsSinceMidnight,
                        [](const std::string& text) { benchmark::DoNotOptimize(text.data()); });
    }
    state.SetItemsProcessed(state.iterations() * X);
}
BENCHMARK(BM_Roll)->Arg(32767);

void BM_DrawOnly(benchmark::State& state) {
    RandomSource source;
    const auto dice = state.range(0);
    for (auto _ : state) {
        double sum = 0;
        for (auto die = dice; die > 0; --die) {
            sum += source.NextFraction();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * dice);
}
BENCHMARK(BM_DrawOnly)->Arg(32767);

// The textbook version: the standard engine and distribution, and a branch per face.
void BM_StdMt19937Roll(benchmark::State& state) {
    std::mt19937_64 engine;
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    const auto dice = state.range(0);
    for (auto _ : state) {
        engine.seed(std::bit_cast<std::uint32_t>(korvella::SecondsSinceMidnight()));
        int count = 0;
        for (auto die = dice; die > 0; --die) {
            const int face = static_cast<int>(uniform(engine) * 6) + 1;
            if (face == 1) {
                count -= 1;
            } else if (face == 6) {
                count += 2;
            } else if (face != 2) {
                count += 1;
            }
        }
        const std::string text = std::to_string(count);
        benchmark::DoNotOptimize(text.data());
    }
    state.SetItemsProcessed(state.iterations() * dice);
}
BENCHMARK(BM_StdMt19937Roll)->Arg(32767);

// Keeps each run's time per iteration, the median where there were repetitions.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median") {
                times_[run.run_name.str()] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintRatio(const char* what, const std::string& a, const std::string& b,
                    const char* target) const {
        const auto x = times_.find(a);
        const auto y = times_.find(b);
        if (x != times_.end() && y != times_.end()) {
            std::printf("%-40s %6.2f   (target %s)\n", what, x->second / y->second, target);
        }
    }

private:
    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.PrintRatio("BM_Roll / BM_DrawOnly", "BM_Roll/32767", "BM_DrawOnly/32767", "<= 1.4");
    reporter.PrintRatio("BM_StdMt19937Roll / BM_Roll", "BM_StdMt19937Roll/32767", "BM_Roll/32767",
                        ">= 5");
    benchmark::Shutdown();
}
