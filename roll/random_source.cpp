#include "random_source.h"

#include <algorithm>
#include <bit>
#include <random>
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

RandomSource::State FromRandomDevice() {
    std::random_device device;
    RandomSource::State state{};
    for (auto& word : state) {
        word = (std::uint64_t{device()} << 32) | device();
    }
    return state;
}

}  // namespace

RandomSource::RandomSource() : RandomSource(FromRandomDevice()) {}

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
