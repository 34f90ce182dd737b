// Drives the whole roll command with any trait text and any fractions, and checks what it
// promises: a text that does not convert changes nothing; one that does reseeds once, draws
// once per die, and shows the count the faces make, which every kernel makes of the same raw
// outputs too.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "kernels.h"
#include "planted_outputs.h"
#include "roll.h"

namespace {

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// Fractions from the fuzzer's bytes, made as RandomSource makes them; zeros once they run out.
// The raw outputs are kept for the kernels.
struct FuzzedSource {
    FuzzedDataProvider& data;
    int reseeds = 0;
    int draws = 0;
    long expected = 0;  // the count, scored here by a switch rather than a table
    std::vector<std::uint64_t> outputs{};

    void Reseed(float) { ++reseeds; }
    double NextFraction() {
        ++draws;
        const std::uint64_t output = outputs.emplace_back(data.ConsumeIntegral<std::uint64_t>());
        const double fraction = static_cast<double>(output >> 11) * 0x1.0p-53;
        switch (static_cast<int>(fraction * 6.0)) {
            case 0:
                expected -= 1;
                break;
            case 1:
                break;
            case 5:
                expected += 2;
                break;
            default:
                expected += 1;
                break;
        }
        return fraction;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    FuzzedDataProvider data(bytes, size);
    const std::string text = data.ConsumeRandomLengthString(16);
    FuzzedSource source{.data = data};
    std::vector<std::string> shown;

    const bool rolled =
        korvella::RollCommand([&] { return text; },
                              [&](const std::int16_t& X) {
                                  korvella::DRoll(
                                      X, source, [] { return 1.0f; },
                                      [&](const std::string& result) { shown.push_back(result); });
                              });

    const std::optional<std::int16_t> trait = korvella::ParseTrait(text);
    Check(rolled == trait.has_value());
    if (!rolled) {
        Check(source.reseeds == 0 && source.draws == 0 && shown.empty());
        return 0;
    }
    const int dice = *trait > 0 ? *trait : 0;
    Check(source.reseeds == 1 && source.draws == dice && shown.size() == 1);
    const long count = std::stol(shown.front());
    Check(-dice <= count && count <= 2 * dice && count == source.expected);
    Check(shown.front() == std::to_string(count));

    // Every kernel this machine runs scores the same raw outputs the same, one a die.
    for (const korvella::Kernel kernel : korvella::KernelsHere()) {
        PlantedOutputs planted{source.outputs.data()};
        Check(korvella::RunKernel(kernel, dice, planted) == source.expected);
        Check(planted.next == source.outputs.data() + dice);
    }
    return 0;
}
