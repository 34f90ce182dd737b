#pragma once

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

// A whole number from -32768 to 32767, with an optional sign and blanks (spaces, tabs)
// around it; nothing else. Long texts cost one pass and never overflow.
std::optional<std::int16_t> ParseTrait(std::string_view text);

// fraction must lie in [0, 1). Truncation is floor here, since the product is never negative.
// A face is a machine word rather than an int because it indexes the score table: the double
// converts straight to it, where an int would cost a sign extension on every die.
constexpr std::ptrdiff_t Face(double fraction) {
    return static_cast<std::ptrdiff_t>(fraction * 6.0) + 1;
}

// A table, not a chain of ifs: random faces would mispredict every branch. It lives at
// namespace scope, in read-only data: a table local to Score() is stored to the stack again
// for every die.
inline constexpr std::array<int, 6> kScore{-1, 0, 1, 1, 1, 2};

constexpr int Score(std::ptrdiff_t face) {
    return kScore[static_cast<std::size_t>(face - 1)];
}

// The net successes of `dice` dice, one draw each; no dice below 1. The count is an int:
// 32767 sixes make 65534, which the 16-bit trait type could not hold. The loop counts the
// dice still to roll down to zero, so its end test is the decrement itself.
template <FractionSource Source>
int SuccessCount(std::int16_t dice, Source& source) {
    int count = 0;
    for (int left = dice; left > 0; --left) {
        count += Score(Face(source.NextFraction()));
    }
    return count;
}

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
