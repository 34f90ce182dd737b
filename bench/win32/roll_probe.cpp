// The roll of the largest pool against the generator's bare draws of as many outputs, as
// bench/roll_bench.cpp measures them, with the standard library only: built for Linux and for
// Windows, so that the ratio under wine can be set beside the ratio here. The fastest of many
// interleaved repetitions of each, in nanoseconds.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

#include "clock.h"
#include "kernels.h"
#include "random_source.h"
#include "roll.h"

namespace {

using Clock = std::chrono::steady_clock;

volatile std::uint64_t sink;

template <typename Work>
double Nanoseconds(Work work) {
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
}

}  // namespace

int main() {
    constexpr std::int16_t kDice = 32767;
    constexpr int kRepetitions = 2000;
    korvella::RandomSource source;
    double roll = 1e300, draw = 1e300;
    for (int repetition = 0; repetition < kRepetitions; ++repetition) {
        roll = std::min(roll, Nanoseconds([&] {
                            korvella::DRoll(kDice, source, korvella::SecondsSinceMidnight,
                                            [](const std::string& text) { sink = text.size(); });
                        }));
        draw = std::min(draw, Nanoseconds([&] {
                            std::uint64_t all = 0;
                            for (int i = kDice; i > 0; --i) {
                                all ^= source.Next();
                            }
                            sink = all;
                        }));
    }
    std::printf("kernel %s: roll of %d dice %.0f ns, bare draw of as many %.0f ns, ratio %.3f\n",
                korvella::KernelName(korvella::ChosenKernel()), kDice, roll, draw, roll / draw);
}
