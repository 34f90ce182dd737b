#pragma once

#include <algorithm>
#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace korvella {

// Anything a roll can draw from: RandomSource, or a scripted stand-in in tests.
template <typename Source>
concept FractionSource = requires(Source& source, float seed) {
    source.Reseed(seed);
    { source.NextFraction() } -> std::same_as<double>;
};

// A whole number from -32768 to 32767, with an optional sign and blanks (spaces, tabs, line
// breaks) around it; nothing else. Long texts cost one pass and never overflow.
std::optional<std::int16_t> ParseTrait(std::string_view text);

// fraction must lie in [0, 1). Truncation is floor here, since the product is never negative.
constexpr int Face(double fraction) {
    return static_cast<int>(fraction * 6.0) + 1;
}

// The change of the count for faces 1 to 6.
inline constexpr std::array<int, 6> kScore{-1, 0, 1, 1, 1, 2};

// The lowest change of the count in the table, and the highest.
inline constexpr int kLowestScore = *std::ranges::min_element(kScore);
inline constexpr int kHighestScore = *std::ranges::max_element(kScore);

// What one die adds to a roll's tally: one in the high half, for the die, and its score less
// the lowest score in the low half, for the count. The low half never goes negative, so it
// never borrows from the high half, and 32767 dice add at most 32767 times the table's spread to
// it, which must stay below 2^32 so that it never carries.
static_assert(std::int64_t{kHighestScore - kLowestScore} * 32767 < (std::int64_t{1} << 32));
inline constexpr std::array<std::int64_t, 6> kTally = [] {
    std::array<std::int64_t, 6> tally{};
    for (std::size_t i = 0; i < tally.size(); ++i) {
        tally[i] = (std::int64_t{1} << 32) + kScore[i] - kLowestScore;
    }
    return tally;
}();

// The net successes of `dice` dice, one draw each; no dice below 1. The count is an int:
// 32767 sixes make 65534, which the 16-bit trait type could not hold.
//
// This is the program's inner loop, so each die costs a single add from a read-only table
// (a table is also why there are no branches for random faces to mispredict). The tally's high
// half counts up from -dice and reaches 0 with the last die, which ends the loop on the add's
// own sign; its low half is then the count less the lowest score for every die.
template <FractionSource Source>
int SuccessCount(std::int16_t dice, Source& source) {
    if (dice < 1) {
        return 0;
    }
    std::int64_t tally = -(std::int64_t{dice} << 32);
    do {
        tally += kTally[static_cast<unsigned>(Face(source.NextFraction()) - 1)];
    } while (tally < 0);
    return static_cast<int>(tally) + kLowestScore * dice;
}

class RandomSource;

// The same count on the real generator, by the fastest kernel this machine has (kernels.h):
// the same dice as the template above, with the engine's raw outputs scored directly, and the
// generator left where as many draws would leave it.
int SuccessCount(std::int16_t dice, RandomSource& source);

// Reseeds from the clock (always, even with no dice), rolls X dice and shows the count.
// The result text is written once, after the count is complete.
template <FractionSource Source, std::invocable<> Clock,
          std::invocable<const std::string&> SetResultText>
void DRoll(const std::int16_t& X, Source& source, Clock&& seconds_since_midnight,
           SetResultText&& set_result_text) {
    source.Reseed(std::forward<Clock>(seconds_since_midnight)());
    const int count = SuccessCount(X, source);
    std::forward<SetResultText>(set_result_text)(std::to_string(count));
}

// What "Roll It" does: converts the trait text and hands DRoll a reference to its own copy.
// Returns false, having rolled nothing, when the text is not a trait value, so the caller
// can tell the user; nothing is thrown into the event loop.
template <std::invocable<> ReadTraitText, std::invocable<const std::int16_t&> RollDice>
bool RollCommand(ReadTraitText&& read_trait_text, RollDice&& droll) {
    const std::optional<std::int16_t> trait =
        ParseTrait(std::forward<ReadTraitText>(read_trait_text)());
    if (!trait) {
        return false;
    }
    const std::int16_t X = *trait;
    std::forward<RollDice>(droll)(X);
    return true;
}

}  // namespace korvella
