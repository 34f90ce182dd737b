#pragma once

#include <array>
#include <bit>
#include <cstdint>

namespace korvella {

// xoshiro256** (Blackman and Vigna) as a plain value: four words of state and one step. Each
// output is the scrambled form of one state word, so a kernel that draws many outputs at a time
// can step the state in registers and scramble a batch of words together.
struct Xoshiro256 {
    std::array<std::uint64_t, 4> s;

    // Steps the state and returns the word its next output is made of: Scramble(NextWord()) is
    // the engine's next raw output.
    constexpr std::uint64_t NextWord() {
        const std::uint64_t word = s[1];
        const std::uint64_t t = s[1] << 17;
        s[2] ^= s[0];
        s[3] ^= s[1];
        s[1] ^= s[2];
        s[0] ^= s[3];
        s[2] ^= t;
        s[3] = std::rotl(s[3], 45);
        return word;
    }

    // The "**" of the name: two multiplications and a rotation.
    static constexpr std::uint64_t Scramble(std::uint64_t word) {
        return std::rotl(word * 5, 7) * 9;
    }

    friend bool operator==(const Xoshiro256&, const Xoshiro256&) = default;
};

// The generator the roll draws from. One of these lives for the whole run; every roll reseeds
// it from the clock first.
class RandomSource {
public:
    using State = std::array<std::uint64_t, 4>;

    // A first state of its own: no two runs share one, nor two sources in one run.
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
    std::uint64_t Next() { return Xoshiro256::Scramble(engine_.NextWord()); }

    // The engine itself, for the roll's kernels: stepping it is drawing, as Next() does, and no
    // step leads to the all-zero state.
    Xoshiro256& Engine() { return engine_; }

    // Equal sources give equal sequences from here on.
    friend bool operator==(const RandomSource&, const RandomSource&) = default;

private:
    Xoshiro256 engine_;
};

}  // namespace korvella
