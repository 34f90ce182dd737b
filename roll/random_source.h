#pragma once

#include <array>
#include <cstdint>

namespace korvella {

// xoshiro256** (Blackman and Vigna): small, fast, and passes the usual batteries.
// One of these lives for the whole run; every roll reseeds it from the clock first.
class RandomSource {
public:
    using State = std::array<std::uint64_t, 4>;

    // The first state comes from std::random_device, so two runs never share a sequence.
    RandomSource();
    // A fixed state, for reproducible rolls. An all-zero state is a fixed point of the
    // engine and is rejected with std::invalid_argument.
    explicit RandomSource(const State& state);

    // Mixes the clock reading into the current state instead of resetting to it: a
    // single-precision time of day steps only every few milliseconds late in the day, and
    // a reset would repeat every roll made within one step.
    void Reseed(float seed);

    // The top 53 bits of one output times 2^-53: always in [0, 1), never 1.
    double NextFraction() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }

    // The engine's raw 64-bit output.
    std::uint64_t Next() {
        const std::uint64_t result = Rotl(state_[1] * 5, 7) * 9;
        const std::uint64_t t = state_[1] << 17;
        state_[2] ^= state_[0];
        state_[3] ^= state_[1];
        state_[1] ^= state_[2];
        state_[0] ^= state_[3];
        state_[2] ^= t;
        state_[3] = Rotl(state_[3], 45);
        return result;
    }

private:
    static constexpr std::uint64_t Rotl(std::uint64_t x, int k) {
        return (x << k) | (x >> (64 - k));
    }

    State state_;
};

}  // namespace korvella
