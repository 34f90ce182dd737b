#pragma once

#include <bit>
#include <cstdint>
#include <span>

#include "random_source.h"

// The inverse of an odd number modulo 2^64, by Newton's iteration: each step doubles the bits
// that are right, and x = a is right in the lowest three.
constexpr std::uint64_t InverseOf(std::uint64_t odd) {
    std::uint64_t x = odd;
    for (int i = 0; i < 5; ++i) {
        x *= 2 - odd * x;
    }
    return x;
}

// The engine word whose output is `output`: Xoshiro256::Scramble undone.
constexpr std::uint64_t Unscramble(std::uint64_t output) {
    return std::rotr(output * InverseOf(9), 7) * InverseOf(5);
}
static_assert(korvella::Xoshiro256::Scramble(Unscramble(0x0123456789abcdef)) == 0x0123456789abcdef);

// Hands a kernel the raw outputs a test chose, one a die in order, as engine words; `next` shows
// how many it took.
struct PlantedOutputs {
    const std::uint64_t* next;

    std::uint64_t NextWord() { return Unscramble(*next++); }
};

// The same outputs as fractions, made as RandomSource makes them, for the roll's generic path:
// what every kernel must agree with.
struct PlantedFractions {
    const std::uint64_t* next;

    void Reseed(float) {}
    double NextFraction() { return static_cast<double>(*next++ >> 11) * 0x1.0p-53; }
};
