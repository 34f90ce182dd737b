// One workload a run, for counting the instructions a roll takes where timings mean nothing
// (under emulation, where qemu counts them; see docs/performance.md):
//   roll_instructions roll|bare-draw|none ROUNDS
// runs ROUNDS whole rolls of 32767 dice through DRoll, or ROUNDS times 32767 of the generator's
// bare draws, or nothing; the difference of two runs' counts over the dice they add is the
// cost of one die, without the program's start and end.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "clock.h"
#include "random_source.h"
#include "roll.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s roll|bare-draw|none ROUNDS\n", argv[0]);
        return 2;
    }
    const long rounds = std::strtol(argv[2], nullptr, 10);
    constexpr std::int16_t kDice = 32767;
    korvella::RandomSource source;
    std::uint64_t seen = 0;
    if (std::strcmp(argv[1], "roll") == 0) {
        for (long round = 0; round < rounds; ++round) {
            korvella::DRoll(kDice, source, korvella::SecondsSinceMidnight,
                            [&](const std::string& text) { seen += text.size(); });
        }
    } else if (std::strcmp(argv[1], "bare-draw") == 0) {
        for (long round = 0; round < rounds; ++round) {
            for (int draw = kDice; draw > 0; --draw) {
                seen ^= source.Next();
            }
        }
    } else if (std::strcmp(argv[1], "none") != 0) {
        std::fprintf(stderr, "%s: not a workload: %s\n", argv[0], argv[1]);
        return 2;
    }
    // What the work made, so that the compiler keeps it.
    std::printf("%llu\n", static_cast<unsigned long long>(seen));
    return 0;
}
