#include "random_source.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <stdexcept>

namespace korvella {
namespace {

// SplitMix64 spreads a few seed bits over a whole word, as xoshiro's authors advise.
std::uint64_t SplitMix64(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9e3779b97f4a7c15);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9;
    z = (z ^ (z >> 27)) * 0x94d049bb133111eb;
    return z ^ (z >> 31);
}

template <typename Clock>
std::uint64_t Ticks() {
    return static_cast<std::uint64_t>(Clock::now().time_since_epoch().count());
}

// Where a run starts. The clock's nanoseconds differ between any two runs, and so, with address
// space randomisation, do the places the program and its stack are loaded at; a count of the
// sources made parts two made in one run. std::random_device would add entropy that a roll,
// reseeded from the clock every time, has no use for, and cost 0.1 MiB of the program's peak
// memory at start (0.4 %), in the library code it reads.
RandomSource::State FirstState() {
    static std::atomic<std::uint64_t> made{0};
    std::uint64_t order = made.fetch_add(1);
    const auto stack = reinterpret_cast<std::uintptr_t>(&order);
    const auto program = reinterpret_cast<std::uintptr_t>(&made);
    std::uint64_t x = Ticks<std::chrono::system_clock>() ^
                      std::rotl(Ticks<std::chrono::steady_clock>(), 32) ^
                      std::rotl(std::uint64_t{stack}, 16) ^ std::rotl(std::uint64_t{program}, 48) ^
                      SplitMix64(order);
    RandomSource::State state{};
    for (auto& word : state) {
        word = SplitMix64(x);
    }
    return state;
}

}  // namespace

RandomSource::RandomSource() : RandomSource(FirstState()) {}

RandomSource::RandomSource(const State& state) : engine_{state} {
    if (std::ranges::all_of(state, [](std::uint64_t word) { return word == 0; })) {
        throw std::invalid_argument("RandomSource: the all-zero state never changes");
    }
}

void RandomSource::Reseed(float seed) {
    std::uint64_t x = std::bit_cast<std::uint32_t>(seed);
    for (auto& word : engine_.s) {
        word ^= SplitMix64(x);
    }
    // One step after the mix: without it, two reseeds with the same reading and no draw
    // between them would cancel out.
    Next();
}

}  // namespace korvella
