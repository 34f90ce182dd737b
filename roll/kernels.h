#pragma once

// The roll's kernels: ways of scoring a run of the engine's raw outputs, each giving exactly
// the faces of Face(fraction) with one output per die, in order, and each leaving the engine
// where that many draws would. A kernel takes the engine's words through any WordSource, so a
// test can hand it chosen outputs; a roll on a RandomSource runs the fastest one this machine
// has (see SuccessCount in roll.h).

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>

#include "random_source.h"
#include "roll.h"

// The vector kernel needs x86-64 and a compiler that builds single functions for a CPU feature
// and asks the CPU for it at run time; elsewhere only the scalar kernel exists. On arm64 NEON
// would not pay: its registers hold two words, not four, and AArch64's scalar code already
// scrambles a word in three instructions and scores it in seven (docs/performance.md).
#ifdef __x86_64__
#include <immintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#define KORVELLA_AVX2_KERNEL 1
#endif

namespace korvella {

// What a kernel draws from: the engine's words before Xoshiro256::Scramble, one a die.
template <typename Words>
concept WordSource = std::copyable<Words> && requires(Words& words) {
    { words.NextWord() } -> std::same_as<std::uint64_t>;
};
static_assert(WordSource<Xoshiro256>);

// The smallest raw output whose fraction makes `face` or more. The face only ever grows with
// the output, so these five points fix it for every output; they are found by bisection
// against the double arithmetic itself.
constexpr std::uint64_t FirstOutputOfFace(int face) {
    std::uint64_t low = 0;
    std::uint64_t high = ~std::uint64_t{0};
    while (low < high) {
        const std::uint64_t middle = low + (high - low) / 2;
        if (Face(static_cast<double>(middle >> 11) * 0x1.0p-53) >= face) {
            high = middle;
        } else {
            low = middle + 1;
        }
    }
    return low;
}

// The faces where the table's score steps up, each by one, found from the table itself: a die
// scores the table's highest score less one for each of these steps its output lies below. The
// kernels count a step below with a compare's own result (a carry, a lane of all ones), which
// is one; a table that changes by anything else between neighbouring faces stops the build here
// rather than make the kernels slower for every table.
constexpr int CountScoreSteps() {
    int steps = 0;
    for (std::size_t face = 2; face <= kScore.size(); ++face) {
        const int change = kScore[face - 1] - kScore[face - 2];
        if (change != 0 && change != 1) {
            throw "the kernels need a score that stays or steps up by one from face to face";
        }
        steps += change;
    }
    return steps;
}
inline constexpr int kScoreStepCount = CountScoreSteps();

// The first raw output of each face the score steps up at, from the lowest.
inline constexpr std::array<std::uint64_t, kScoreStepCount> kScoreSteps = [] {
    std::array<std::uint64_t, kScoreStepCount> steps{};
    std::size_t step = 0;
    for (std::size_t face = 2; face <= kScore.size(); ++face) {
        if (kScore[face - 1] != kScore[face - 2]) {
            steps[step++] = FirstOutputOfFace(static_cast<int>(face));
        }
    }
    return steps;
}();

// The scalar kernel scores an output by the quarter of the range it lies in, its top two bits:
// each quarter may hold at most one of the steps, so one compare there and the count of the
// steps above the whole quarter give the steps the output lies below.
inline constexpr std::uint64_t kQuarter = std::uint64_t{1} << 62;
constexpr std::uint64_t LastOutputOfQuarter(std::size_t quarter) {
    return quarter * kQuarter + (kQuarter - 1);
}

// The step inside each quarter, where it has one, and 0, which no output lies below, where it
// has none.
inline constexpr std::array<std::uint64_t, 4> kStepInQuarter = [] {
    std::array<std::uint64_t, 4> in_quarter{};
    for (const std::uint64_t step : kScoreSteps) {
        const std::size_t quarter = step / kQuarter;
        if (in_quarter[quarter] != 0) {
            throw "the scalar kernel needs each quarter of the outputs to hold one step at most";
        }
        in_quarter[quarter] = step;
    }
    return in_quarter;
}();

// The scalar kernel's tally: its high part counts the dice, from -dice up to 0 with the last
// one, and its low 17 bits gather the steps below, which 32767 dice keep under 2^17. What a die
// in each quarter adds before its compare: one die, and the steps above the whole quarter.
inline constexpr int kTallyDieShift = 17;
static_assert(std::int64_t{kScoreStepCount} * 32767 < (std::int64_t{1} << kTallyDieShift));
inline constexpr std::array<std::uint64_t, 4> kTallyOfQuarter = [] {
    std::array<std::uint64_t, 4> tally{};
    for (std::size_t quarter = 0; quarter < tally.size(); ++quarter) {
        tally[quarter] = std::uint64_t{1} << kTallyDieShift;
        for (const std::uint64_t step : kScoreSteps) {
            tally[quarter] += step > LastOutputOfQuarter(quarter) ? 1 : 0;
        }
    }
    return tally;
}();

// sum + addend + carry. On x86-64 one add-with-carry after the compare that made the carry,
// which compilers do not always find by themselves.
inline std::uint64_t AddWithCarry(std::uint64_t sum, std::uint64_t addend, bool carry) {
#ifdef __x86_64__
    unsigned long long result = 0;
    _addcarry_u64(carry, sum, addend, &result);
    return result;
#else
    return sum + addend + carry;
#endif
}

// The portable kernel: the net successes of `dice` dice (none below 1). A die scores the
// highest score less the steps its output lies below.
//
// A local copy keeps the engine in registers: stores through `words` could otherwise alias it.
// The loop ends on the sign of the tally's last add, once every die is counted.
template <WordSource Words>
int ScalarSuccessCount(int dice, Words& words) {
    if (dice < 1) {
        return 0;
    }
    Words local = words;
    std::uint64_t tally = -(std::uint64_t(dice) << kTallyDieShift);
    do {
        const std::uint64_t output = Xoshiro256::Scramble(local.NextWord());
        const std::size_t quarter = output >> 62;
        tally = AddWithCarry(tally, kTallyOfQuarter[quarter], output < kStepInQuarter[quarter]);
    } while (static_cast<std::int64_t>(tally) < 0);
    words = local;
    return kHighestScore * dice - static_cast<int>(tally);
}

#ifdef KORVELLA_AVX2_KERNEL
// Four of the engine's words scrambled and scored in vector registers: minus the steps each
// output lies below, lane by lane, one compare a step. AVX2 compares 64-bit lanes as signed
// only; flipping the top bit of both sides turns that into the unsigned order, and a lane below
// a step compares as all ones, -1. Built for AVX2 like its caller, which nothing without the
// attribute (a lambda, say) could be inlined into.
template <std::size_t... Step>
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i MinusStepsBelow(
    __m256i x, std::index_sequence<Step...>) {
    constexpr std::uint64_t kTop = std::uint64_t{1} << 63;
    // Xoshiro256::Scramble: times 5, rotate left by 7, times 9.
    x = _mm256_add_epi64(x, _mm256_slli_epi64(x, 2));
    x = _mm256_or_si256(_mm256_slli_epi64(x, 7), _mm256_srli_epi64(x, 57));
    x = _mm256_add_epi64(x, _mm256_slli_epi64(x, 3));
    x = _mm256_xor_si256(x, _mm256_set1_epi64x(static_cast<long long>(kTop)));
    __m256i minus_below = _mm256_setzero_si256();
    ((minus_below = _mm256_add_epi64(
          minus_below,
          _mm256_cmpgt_epi64(
              _mm256_set1_epi64x(static_cast<long long>(kScoreSteps[Step] ^ kTop)), x))),
     ...);
    return minus_below;
}

[[gnu::target("avx2"), gnu::always_inline]] inline __m256i MinusStepsBelow(__m256i x) {
    return MinusStepsBelow(x, std::make_index_sequence<kScoreStepCount>{});
}

// The AVX2 kernel: the engine steps one word at a time, as it must, and every four words are
// scored together in vector registers, which leaves the scalar units to the engine; eight a
// turn of the loop, so that the loop's own cost is shared by more dice. Whatever is left over
// after the last eight goes through the scalar kernel.
template <WordSource Words>
[[gnu::target("avx2")]] int Avx2SuccessCount(int dice, Words& words) {
    if (dice < 1) {
        return 0;
    }
    Words local = words;
    __m256i minus_below = _mm256_setzero_si256();
    int left = dice;
    for (; left >= 8; left -= 8) {
        // In the order drawn; _mm256_set_epi64x takes the highest lane first.
        const auto w0 = static_cast<long long>(local.NextWord());
        const auto w1 = static_cast<long long>(local.NextWord());
        const auto w2 = static_cast<long long>(local.NextWord());
        const auto w3 = static_cast<long long>(local.NextWord());
        const auto w4 = static_cast<long long>(local.NextWord());
        const auto w5 = static_cast<long long>(local.NextWord());
        const auto w6 = static_cast<long long>(local.NextWord());
        const auto w7 = static_cast<long long>(local.NextWord());
        minus_below =
            _mm256_add_epi64(minus_below, MinusStepsBelow(_mm256_set_epi64x(w3, w2, w1, w0)));
        minus_below =
            _mm256_add_epi64(minus_below, MinusStepsBelow(_mm256_set_epi64x(w7, w6, w5, w4)));
    }
    const __m128i halves = _mm_add_epi64(_mm256_castsi256_si128(minus_below),
                                         _mm256_extracti128_si256(minus_below, 1));
    const std::int64_t sum = _mm_cvtsi128_si64(halves) + _mm_extract_epi64(halves, 1);
    words = local;
    // A die scores the highest score less the steps its output lies below.
    return kHighestScore * (dice - left) + static_cast<int>(sum) + ScalarSuccessCount(left, words);
}
#endif

// The kernels, named for the tests and the benchmark to choose from.
enum class Kernel { kScalar, kAvx2 };

// The kernels this machine can run, the scalar one first and the fastest last.
std::span<const Kernel> KernelsHere();

// Lower case, as the benchmark names them: "scalar", "avx2".
const char* KernelName(Kernel kernel);

// The kernel rolls on a RandomSource use here: the last of KernelsHere().
Kernel ChosenKernel();

// `kernel` scoring `dice` dice drawn from `words`; the kernel must be one of KernelsHere(),
// since another one's instructions may not exist on this CPU.
template <WordSource Words>
int RunKernel(Kernel kernel, int dice, Words& words) {
    switch (kernel) {
#ifdef KORVELLA_AVX2_KERNEL
        case Kernel::kAvx2:
            return Avx2SuccessCount(dice, words);
#endif
        default:
            return ScalarSuccessCount(dice, words);
    }
}

// SuccessCount(dice, source) with the given kernel instead of the chosen one, so that a test
// can try each kernel the machine has on the real engine.
int SuccessCountWith(Kernel kernel, std::int16_t dice, RandomSource& source);

}  // namespace korvella
