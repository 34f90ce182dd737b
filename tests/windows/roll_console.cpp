// Rolls from fixed states and clock readings, and one reading of the real clock. Built for
// Windows and run under wine, and built natively: the two must print the same rolls.
#include <cstdint>
#include <cstdio>
#include <string>

#include "clock.h"
#include "kernels.h"
#include "random_source.h"
#include "roll.h"

namespace {

struct FixedRoll {
    korvella::RandomSource::State state;
    float reading;
    std::int16_t trait;
};

// Small and largest pools, readings from midnight to just before the next, and states with
// few and with many bits set.
constexpr FixedRoll kRolls[] = {
    {{1, 2, 3, 4}, 43200.5f, 4},
    {{1, 2, 3, 4}, 43200.5f, 32767},
    {{9, 8, 7, 6}, 0.0f, 1},
    {{9, 8, 7, 6}, 86399.99f, 100},
    {{0x0123456789abcdef, 0xfedcba9876543210, 0x0f1e2d3c4b5a6978, 0x8796a5b4c3d2e1f0},
     12345.678f,
     32767},
    {{5, 6, 7, 8}, 3600.25f, 0},
};

// Many rolls of assorted sizes, each from where the last left the source, through one kernel
// and folded into one number (FNV-1a) with the source's final state.
std::uint64_t KernelDigest(korvella::Kernel kernel) {
    korvella::RandomSource source({0x9e3779b97f4a7c15, 5, 6, 7});
    std::uint64_t digest = 0xcbf29ce484222325;
    const auto fold = [&](std::uint64_t value) { digest = (digest ^ value) * 0x100000001b3; };
    for (int roll = 0; roll < 1000; ++roll) {
        const auto dice = static_cast<std::int16_t>((roll * 4099) % 32768 - 16);
        source.Reseed(static_cast<float>(roll));
        fold(static_cast<std::uint64_t>(korvella::SuccessCountWith(kernel, dice, source)));
    }
    fold(source.Next());
    return digest;
}

}  // namespace

int main() {
    int row = 0;
    for (const FixedRoll& roll : kRolls) {
        korvella::RandomSource source(roll.state);
        korvella::DRoll(
            roll.trait, source, [&] { return roll.reading; },
            [&](const std::string& text) {
                std::printf("roll %d: %d dice -> %s\n", ++row, roll.trait, text.c_str());
            });
    }
    // The same rolls through every kernel this CPU runs, the one DRoll chose among them; each
    // must show what DRoll showed.
    std::printf("chosen kernel: %s\n", korvella::KernelName(korvella::ChosenKernel()));
    for (const korvella::Kernel kernel : korvella::KernelsHere()) {
        row = 0;
        for (const FixedRoll& roll : kRolls) {
            korvella::RandomSource source(roll.state);
            source.Reseed(roll.reading);
            std::printf("kernel %s: roll %d: %d dice -> %d\n", korvella::KernelName(kernel), ++row,
                        roll.trait, korvella::SuccessCountWith(kernel, roll.trait, source));
        }
        std::printf("kernel %s: digest of 1000 rolls: %016llx\n", korvella::KernelName(kernel),
                    static_cast<unsigned long long>(KernelDigest(kernel)));
    }
    // A second roll from the same source shows the state carried over from the first.
    korvella::RandomSource source({1, 2, 3, 4});
    const auto show = [](const std::string& text) { std::printf("again: %s\n", text.c_str()); };
    korvella::DRoll(
        std::int16_t{50}, source, [] { return 10.0f; }, show);
    korvella::DRoll(
        std::int16_t{50}, source, [] { return 10.0f; }, show);

    // Every face of a long run, folded into one number (FNV-1a): a single face out of millions
    // that came out otherwise would show, where a count could hide it.
    korvella::RandomSource faces({0x9e3779b97f4a7c15, 2, 3, 4});
    std::uint64_t digest = 0xcbf29ce484222325;
    constexpr int kDraws = 1 << 22;
    for (int draw = 0; draw < kDraws; ++draw) {
        digest = (digest ^ static_cast<std::uint64_t>(korvella::Face(faces.NextFraction()))) *
                 0x100000001b3;
    }
    std::printf("faces of %d draws: %016llx\n", kDraws, static_cast<unsigned long long>(digest));

    std::printf("clock: %.3f\n", static_cast<double>(korvella::SecondsSinceMidnight()));
}
