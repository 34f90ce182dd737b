/*
 * Arithmetic behind the window's layout: fitting the font, placing the tip and the window,
 * converting between scaled and device pixels, and finding a number in a text. The functions keep
 * no state between calls; what only a toolkit can know comes in as a measure or as a callback.
 * ClientBeside is the one that chains others: it takes the work areas to device pixels, lets
 * PlaceBeside search there, and takes the corner found back to scaled pixels.
 */
#include "rules.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace korvella::form {

double FittedSize(double wanted, const std::function<bool(double size)>& fits, double guess) {
    // A wanted size at or below kSmallestFont comes back as it is, without asking `fits`.
    if (wanted <= kSmallestFont || fits(wanted)) {
        return wanted;
    }
    // The largest multiple of the step below the wanted size.
    const double below = (std::ceil(wanted / kFontStep) - 1) * kFontStep;
    // Wanted 9.2 with a guess of 7.8 gives a ceiling of 9 and a start at 7.5; if that fits, 8, 8.5
    // and 9 are tried in turn. A wanted size of exactly 9 has 8.5 as its ceiling, since 9 itself
    // has just failed.
    double size = std::clamp(std::floor(guess / kFontStep) * kFontStep, kSmallestFont,
                             std::max(below, kSmallestFont));
    if (fits(size)) {
        // Fonts come in whole pixels, so a guess may leave half a point unused.
        while (size + kFontStep < wanted && fits(size + kFontStep)) {
            size += kFontStep;
        }
        return size;
    }
    while (size - kFontStep >= kSmallestFont) {
        size -= kFontStep;
        if (fits(size)) {
            return size;
        }
    }
    // Reached only once the smallest size has failed too, so the caller may get a size at which
    // `fits` is false.
    return kSmallestFont;
}

Point TipPlace(Size tip, const Rect& upper, const Rect& lower, Point pointer,
               const Rect& work_area) {
    const int gap_top = Bottom(upper);
    const int gap_bottom = lower.top;
    Rect placed{lower.left, (gap_top + gap_bottom - tip.height) / 2, tip.width, tip.height};
    if (Contains(placed, pointer)) {
        // Counts the gap's free rows on either side of the pointer. In a gap from 27 to 80, a
        // pointer at 60 has 33 above and 19 below, so a tip 21 high goes to 39, its last row being
        // 59.
        if (pointer.y - gap_top > gap_bottom - 1 - pointer.y) {
            placed.top = pointer.y - tip.height;  // above the pointer
        } else {
            placed.top = pointer.y + 1;  // below it
        }
    }
    return OntoArea(placed, work_area);
}

std::optional<Point> PlaceBeside(std::span<const Rect> others, Size frame, int step,
                                 std::span<const Rect> work_areas) {
    for (const Rect& other : others) {
        // In order of preference. Each candidate touches `other` without sharing a pixel, because
        // Right() and Bottom() lie just outside it. With no others there are no candidates, and
        // the result is empty.
        const Point candidates[] = {
            {Right(other), other.top + step},
            {other.left + step, Bottom(other)},
            {other.left - frame.width, other.top + step},
            {other.left + step, other.top - frame.height},
        };
        for (const Point& corner : candidates) {
            const Rect placed{corner.x, corner.y, frame.width, frame.height};
            const auto holds = [&placed](const Rect& area) { return Contains(area, placed); };
            const auto covers = [&placed](const Rect& shown) { return Overlap(shown, placed); };
            if (std::any_of(work_areas.begin(), work_areas.end(), holds) &&
                std::none_of(others.begin(), others.end(), covers)) {
                return corner;
            }
        }
    }
    return std::nullopt;
}

namespace {

int Nearest(double pixels) {
    // Floor, not a cast, so that halves go up for negative coordinates too: -2.5 becomes -2.
    return static_cast<int>(std::floor(pixels + 0.5));
}

}  // namespace

Size ToDevicePixels(Size scaled, double scale) {
    return {Nearest(scaled.width * scale), Nearest(scaled.height * scale)};
}

Rect ToDevicePixels(const Rect& scaled, Point origin, double scale) {
    // The size is rounded by itself, not as the difference of two rounded edges, so a window's
    // size doesn't change with its position.
    const Size size = ToDevicePixels(Size{scaled.width, scaled.height}, scale);
    return {origin.x + Nearest((scaled.left - origin.x) * scale),
            origin.y + Nearest((scaled.top - origin.y) * scale), size.width, size.height};
}

Point FromDevicePixels(Point device, Point origin, double scale) {
    return {origin.x + Nearest((device.x - origin.x) / scale),
            origin.y + Nearest((device.y - origin.y) / scale)};
}

Rect ScaledRoom(const Rect& reported, const Rect& screen, double scale) {
    // The extra pixel allows for separately rounded far edges. On a 1280 wide screen at scale 1.5,
    // a room reported at 60 and 1240 wide ends at 1300, past 1281, so its left edge becomes 60 /
    // 1.5 = 40.
    const Rect rounded{screen.left, screen.top, screen.width + 1, screen.height + 1};
    if (Contains(rounded, reported)) {
        return reported;
    }
    const Point corner =
        FromDevicePixels({reported.left, reported.top}, {screen.left, screen.top}, scale);
    return {corner.x, corner.y, reported.width, reported.height};
}

Size RoomOf(const MustFit& text, int dpi, std::optional<Size> drawn, int margin) {
    const Rect place = ToPixels(text.control->twips, dpi);
    // The margin at 96 dpi, scaled as the form's twips are.
    const int edge = ToPixels(margin * 15, dpi);
    switch (text.control->kind) {
        case Kind::Label:
            // A label's own width may run under its box: at 96 dpi Label2 is 81 wide, but Text2
            // begins 88 - 24 = 64 pixels from its left edge.
            return {text.box != nullptr ? ToPixels(text.box->twips.left, dpi) - place.left
                                        : place.width,
                    place.height};
        case Kind::TextBox: {
            const Size line = drawn.value_or(Size{place.width, place.height});
            return {line.width - 2 * edge - 1, line.height};
        }
        case Kind::PushButton: {
            const Size inside = drawn.value_or(Size{place.width, place.height});
            return {inside.width - 2 * edge, inside.height - 2 * edge};
        }
    }
    return {0, 0};
}

std::optional<Point> ClientBeside(const BesideMeasures& measures) {
    const Margins& frame = measures.frame;
    const Size outer{measures.client.width + frame.left + frame.right,
                     measures.client.height + frame.top + frame.bottom};
    // Kept in the order of `work_areas`, since the loop at the end uses one index for both.
    std::vector<Rect> rooms;
    rooms.reserve(measures.work_areas.size());
    for (const WorkArea& area : measures.work_areas) {
        rooms.push_back(ToDevicePixels(area.room, area.origin, area.scale));
    }
    const std::optional<Point> corner =
        PlaceBeside(measures.others, outer,
                    TitleBarHeight(frame, Nearest(measures.title_bar * measures.scale)), rooms);
    if (!corner) {
        return std::nullopt;
    }
    const Point client{corner->x + frame.left, corner->y + frame.top};
    const Rect placed{corner->x, corner->y, outer.width, outer.height};
    // PlaceBeside returns only a corner, so the area that holds the frame is looked up again: its
    // origin and scale are the ones to convert with, as screens may differ in scale.
    for (std::size_t i = 0; i < rooms.size(); ++i) {
        if (Contains(rooms[i], placed)) {
            const WorkArea& area = measures.work_areas[i];
            return FromDevicePixels(client, area.origin, area.scale);
        }
    }
    return client;  // PlaceBeside puts it on one of them
}

std::string ResultAnnouncement(std::string_view result) {
    std::string words(kLabel1.text);
    words += ' ';
    words += result;
    return words;
}

namespace {

bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

bool IsSign(char16_t c) {
    return c == u'-' || c == u'+';
}

}  // namespace

std::optional<Span> WholeNumberAt(std::u16string_view text, std::size_t at,
                                  bool (*is_letter_or_number)(char16_t)) {
    const auto starts_number = [text](std::size_t i) {
        return IsDigit(text[i]) || (IsSign(text[i]) && i + 1 < text.size() && IsDigit(text[i + 1]));
    };
    std::size_t i = at;
    // The bounds are tested before `starts_number` reads a character. With the caret at the text's
    // end, only the character before it can count.
    if (i >= text.size() || !starts_number(i)) {
        if (i == 0 || i > text.size() || !starts_number(i - 1)) {
            return std::nullopt;
        }
        --i;
    }
    if (IsSign(text[i])) {
        ++i;
    }
    // `i` is now on a digit, so the run found below is never empty, even when the click landed on
    // the sign.
    std::size_t start = i;
    while (start > 0 && IsDigit(text[start - 1])) {
        --start;
    }
    std::size_t end = i;
    while (end < text.size() && IsDigit(text[end])) {
        ++end;
    }
    // In "1-2" the sign follows a digit and stays out, leaving "2"; in "-2" nothing precedes it,
    // so the span is both characters.
    if (start > 0 && IsSign(text[start - 1]) &&
        !(start > 1 && is_letter_or_number(text[start - 2]))) {
        --start;
    }
    return Span{start, end - start};
}

}  // namespace korvella::form
