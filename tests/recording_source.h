#pragma once

#include <vector>

#include "random_source.h"

// Hands a roll the real generator and keeps every fraction it drew.
struct RecordingSource {
    korvella::RandomSource source;
    std::vector<double> drawn{};

    void Reseed(float seed) { source.Reseed(seed); }
    double NextFraction() { return drawn.emplace_back(source.NextFraction()); }
};
