// How fast a roll is, with each of its kernels, against its generator's bare draws and against
// the roll a programmer would write first. Prints the ratios after the table.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "clock.h"
#include "kernels.h"
#include "random_source.h"
#include "roll.h"

namespace {

using korvella::RandomSource;

// The fastest of a benchmark's repetitions: the one the rest of the machine disturbed least.
// On a busy machine the median drifts with the load from run to run; the minimum of many short
// repetitions, shuffled among the other benchmarks' repetitions, does not.
double Fastest(const std::vector<double>& times) {
    return *std::min_element(times.begin(), times.end());
}

// Every benchmark here reports its fastest repetition beside the usual statistics.
void Measured(benchmark::internal::Benchmark* benchmark) {
    benchmark->Arg(32767)->ComputeStatistics("min", Fastest);
}

void BM_Roll(benchmark::State& state) {
    RandomSource source;
    const auto X = static_cast<std::int16_t>(state.range(0));
    for (auto _ : state) {
        korvella::DRoll(X, source, korvella::SecondsSinceMidnight,
                        [](const std::string& text) { benchmark::DoNotOptimize(text.data()); });
    }
    state.SetItemsProcessed(state.iterations() * X);
}
BENCHMARK(BM_Roll)->Apply(Measured);

// BM_Roll with one kernel forced, for every kernel this machine can run: DRoll's steps, with
// SuccessCountWith in place of the kernel it would choose.
void BM_RollWith(benchmark::State& state, korvella::Kernel kernel) {
    RandomSource source;
    const auto X = static_cast<std::int16_t>(state.range(0));
    for (auto _ : state) {
        source.Reseed(korvella::SecondsSinceMidnight());
        const std::string text = std::to_string(korvella::SuccessCountWith(kernel, X, source));
        benchmark::DoNotOptimize(text.data());
    }
    state.SetItemsProcessed(state.iterations() * X);
}

std::string KernelBenchmark(korvella::Kernel kernel) {
    return std::string("BM_Roll_") + korvella::KernelName(kernel);
}

// The generator's raw outputs and nothing else, each scrambled in scalar registers as it is
// drawn: the floor of any roll that scores its outputs one at a time. The AVX2 kernel goes
// below it by scrambling four at a time in vector registers.
void BM_BareDraw(benchmark::State& state) {
    RandomSource source;
    const auto draws = state.range(0);
    for (auto _ : state) {
        std::uint64_t all = 0;
        for (auto draw = draws; draw > 0; --draw) {
            all ^= source.Next();
        }
        benchmark::DoNotOptimize(all);
    }
    state.SetItemsProcessed(state.iterations() * draws);
}
BENCHMARK(BM_BareDraw)->Apply(Measured);

// The fractions a roll turns into faces, summed: the floor of any roll that keeps them.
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
BENCHMARK(BM_DrawOnly)->Apply(Measured);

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
BENCHMARK(BM_StdMt19937Roll)->Apply(Measured);

// Google Benchmark 1.8 replaced a run's error flag with the reason it was skipped; whichever
// the installed library has says whether the run measured anything.
template <typename Run>
bool Failed(const Run& run) {
    if constexpr (requires { run.skipped; }) {
        return static_cast<int>(run.skipped) != 0;
    } else {
        return run.error_occurred;
    }
}

// Hands every report to the reporter the command line chose (console, JSON or CSV) and keeps
// each benchmark's CPU time for the ratios: the fastest repetition when there are several. CPU
// time, because a busy machine takes the core away now and then, and that is not the roll's.
class RatioReporter : public benchmark::BenchmarkReporter {
public:
    explicit RatioReporter(benchmark::BenchmarkReporter* display) : display_(display) {}

    bool ReportContext(const Context& context) override { return display_->ReportContext(context); }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (!Failed(run) &&
                (run.run_type == Run::RT_Iteration || run.aggregate_name == "min")) {
                times_[run.run_name.str()] = run.GetAdjustedCPUTime();
            }
        }
        display_->ReportRuns(runs);
    }
    void Finalize() override { display_->Finalize(); }

    void PrintRatio(std::FILE* out, const char* what, const std::string& a, const std::string& b,
                    const char* target) const {
        const auto x = times_.find(a);
        const auto y = times_.find(b);
        if (x != times_.end() && y != times_.end()) {
            std::fprintf(out, "%-30s %6.3f   (target %s)\n", what, x->second / y->second, target);
        }
    }

private:
    benchmark::BenchmarkReporter* display_;
    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
    // Ratios of separate blocks of runs follow the machine's load from one block to the next.
    // By default every benchmark runs many short repetitions, shuffled among the others', so
    // that all of them are measured over the same stretch of time. Flags given on the command
    // line come later and win.
    std::vector<char*> args{argv[0]};
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    char repetitions[] = "--benchmark_repetitions=50";
    char min_time[] = "--benchmark_min_time=0.02";
    char aggregates[] = "--benchmark_display_aggregates_only=true";
    args.insert(args.end(), {interleave, repetitions, min_time, aggregates});
    args.insert(args.end(), argv + 1, argv + argc);
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);

    for (const korvella::Kernel kernel : korvella::KernelsHere()) {
        benchmark::RegisterBenchmark(KernelBenchmark(kernel).c_str(), BM_RollWith, kernel)
            ->Apply(Measured);
    }
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) {
        return 1;
    }
    // The library's own choice of reporter, from --benchmark_format; it lives as long as the
    // library does.
    benchmark::BenchmarkReporter* const display = benchmark::CreateDefaultDisplayReporter();
    RatioReporter reporter(display);
    benchmark::RunSpecifiedBenchmarks(&reporter);

    // Beside the console table the ratios go to standard output; beside JSON or CSV, to standard
    // error, so that the machine-readable output stays whole.
    std::FILE* const out = dynamic_cast<benchmark::ConsoleReporter*>(display) ? stdout : stderr;
    std::fflush(stdout);
    std::fprintf(out, "\nRatios of the fastest repetitions' CPU times:\n");
    // With AVX2 the roll scores four outputs in the time the engine makes them; without, it
    // has the scalar kernel.
    const bool vector = korvella::ChosenKernel() != korvella::Kernel::kScalar;
    reporter.PrintRatio(out, "BM_Roll / BM_BareDraw", "BM_Roll/32767", "BM_BareDraw/32767",
                        vector ? "<= 1.0" : "<= 1.40");
    for (const korvella::Kernel kernel : korvella::KernelsHere()) {
        const std::string name = KernelBenchmark(kernel);
        reporter.PrintRatio(out, (name + " / BM_BareDraw").c_str(), name + "/32767",
                            "BM_BareDraw/32767",
                            kernel == korvella::Kernel::kScalar ? "<= 1.40" : "<= 1.0");
    }
    reporter.PrintRatio(out, "BM_DrawOnly / BM_BareDraw", "BM_DrawOnly/32767", "BM_BareDraw/32767",
                        "none, the fraction's cost");
    reporter.PrintRatio(out, "BM_Roll / BM_DrawOnly", "BM_Roll/32767", "BM_DrawOnly/32767",
                        "<= 1.4");
    reporter.PrintRatio(out, "BM_StdMt19937Roll / BM_Roll", "BM_StdMt19937Roll/32767",
                        "BM_Roll/32767", ">= 5");
    benchmark::Shutdown();
}
