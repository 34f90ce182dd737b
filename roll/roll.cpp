#include "roll.h"

#include <charconv>

namespace korvella {

std::optional<std::int16_t> ParseTrait(std::string_view text) {
    // Line breaks count as blanks: a number copied from a spreadsheet cell or a terminal line
    // comes with one.
    constexpr std::string_view kBlanks = " \t\r\n";
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return std::nullopt;
    }
    text = text.substr(first, text.find_last_not_of(kBlanks) - first + 1);

    // from_chars takes a leading minus but no plus; strip the plus and make sure no second
    // sign hides behind it.
    if (text.front() == '+') {
        text.remove_prefix(1);
        if (text.starts_with('-')) {
            return std::nullopt;
        }
    }
    std::int16_t value = 0;
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc{} || stop != end) {
        return std::nullopt;
    }
    return value;
}

}  // namespace korvella
