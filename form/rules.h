#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "form.h"

// The form's rules, which both windows follow: the font's size, which text must fit which room,
// the failure tip's place, the place beside the program's other windows, the trait box's
// length, the result's announcement and the span a double-click selects. The windows measure
// (text rooms, the tip's size, frames, work areas) and hand the measures in; nothing here names
// a toolkit.
//
// Rectangles here are in pixels on the screen. A Rect covers the pixels from `left` to
// `left + width - 1` and from `top` to `top + height - 1`: its right and bottom edges,
// Right() and Bottom(), lie just outside it, as Windows' RECT has them. (Qt's QRect::right()
// and bottom() are the last pixels inside: one less.)
namespace korvella::form {

struct Point {
    int x;
    int y;

    friend constexpr bool operator==(const Point&, const Point&) = default;
};

struct Size {
    int width;
    int height;

    friend constexpr bool operator==(const Size&, const Size&) = default;
};

constexpr int Right(const Rect& rect) {
    return rect.left + rect.width;
}

constexpr int Bottom(const Rect& rect) {
    return rect.top + rect.height;
}

constexpr bool Contains(const Rect& rect, const Point& point) {
    return point.x >= rect.left && point.x < Right(rect) && point.y >= rect.top &&
           point.y < Bottom(rect);
}

// Whether `inner` lies wholly on `outer`.
constexpr bool Contains(const Rect& outer, const Rect& inner) {
    return inner.left >= outer.left && inner.top >= outer.top && Right(inner) <= Right(outer) &&
           Bottom(inner) <= Bottom(outer);
}

// Whether the two share a pixel; an empty rectangle shares none.
constexpr bool Overlap(const Rect& a, const Rect& b) {
    return a.width > 0 && a.height > 0 && b.width > 0 && b.height > 0 && a.left < Right(b) &&
           b.left < Right(a) && a.top < Bottom(b) && b.top < Bottom(a);
}

// Where `placed` goes so that it lies wholly on `area`, moved no further than it must; where
// the area is too small for it, its left and top edges win, so that a title bar, or a tip's
// start, shows.
constexpr Point OntoArea(const Rect& placed, const Rect& area) {
    return {std::max(std::min(placed.left, Right(area) - placed.width), area.left),
            std::max(std::min(placed.top, Bottom(area) - placed.height), area.top)};
}

// --- the frame -----------------------------------------------------------------------------

// How far a frame reaches beyond the client area it holds, on each side.
struct Margins {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    friend constexpr bool operator==(const Margins&, const Margins&) = default;
};

// The margins of `frame` around `client`, both on the screen.
constexpr Margins MarginsOf(const Rect& frame, const Rect& client) {
    return {client.left - frame.left, client.top - frame.top, Right(frame) - Right(client),
            Bottom(frame) - Bottom(client)};
}

// The title bar's height, with the frame's edge above it: how far `frame` reaches above the
// client area, where it has a title bar (it reaches further above than below); else
// `fallback`, the toolkit's idea of one, for a window manager that draws a border alone or
// nothing.
constexpr int TitleBarHeight(const Margins& frame, int fallback) {
    return frame.top > frame.bottom ? frame.top : fallback;
}

// Where the top-left corner of `whole`, the rectangle a window system moves, goes so that the
// top-left corner of `part`, the part of it that must land at `place`, lies there: on Windows
// the frame the user sees within the one the system places (whose invisible borders reach
// beyond it), or the client area within the frame.
constexpr Point PlaceOf(const Rect& whole, const Rect& part, Point place) {
    return {whole.left + place.x - part.left, whole.top + place.y - part.top};
}

// The outer size that gives a window's client area the size `wanted`, from `outer`, an outer
// size it was given, and `client`, the client area that came out of it: `outer` widened by what
// the client area falls short of `wanted` (narrowed by what it exceeds it), in either direction.
// A system may draw another frame than the one it names for the window (wine 10 draws it at
// another DPI than the window's).
constexpr Size OuterFor(Size wanted, Size outer, Size client) {
    return {outer.width + wanted.width - client.width,
            outer.height + wanted.height - client.height};
}

// --- scaled pixels -------------------------------------------------------------------------

// A toolkit that scales (Qt) gives each screen's rectangles in scaled pixels, `scale` device
// pixels to one, about the screen's top-left corner, which is the same in both: a screen right
// of another begins where the device pixels say. A rectangle so scaled, in device pixels; a
// size so scaled (a window's own), in device pixels, wherever it lies; and a device pixel's
// point back in scaled ones: each to the nearest pixel (halves up, as the toolkit rounds).
Rect ToDevicePixels(const Rect& scaled, Point origin, double scale);
Size ToDevicePixels(Size scaled, double scale);
Point FromDevicePixels(Point device, Point origin, double scale);

// A screen's room for windows in scaled pixels, from the toolkit's word on it, `reported`, on
// `screen`, the screen's rectangle in the same pixels, `scale` device pixels to one. A room lies
// on its screen; Qt 6.11 gives one whose size is scaled but whose top-left corner is in device
// pixels about the screen's corner, so that a panel on the left or above seems `scale` times as
// thick and the room reaches past the screen. Such a room's corner is scaled back; the room a
// toolkit scales whole is kept, though its far edges, each rounded on its own, may reach a pixel
// past the screen at a scale with a fraction.
Rect ScaledRoom(const Rect& reported, const Rect& screen, double scale);

// --- the font ------------------------------------------------------------------------------

// A font's size in points from its characters' height in pixels at `dpi`; and the height in
// whole pixels, to the nearest, of `points` at `dpi`, as a font is asked for.
constexpr double PointsOf(int pixels, int dpi) {
    return pixels * 72.0 / dpi;
}

constexpr int PixelsOf(double points, int dpi) {
    const double pixels = points * dpi / 72;
    return pixels >= 0 ? static_cast<int>(pixels + 0.5) : -static_cast<int>(-pixels + 0.5);
}

// The sizes the window's font is fitted on: multiples of half a point, never below 6 points.
inline constexpr double kFontStep = 0.5;
inline constexpr double kSmallestFont = 6;

// One size for the whole window, so that labels, boxes and button match: `wanted` (the user's
// or the system's own size, in points) where `fits` says every text fits its room at it, else
// the largest multiple of kFontStep below it at which they all do, never below kSmallestFont.
// The search starts from `guess` (a size expected to fit, such as the wanted size scaled by how
// much the texts overflow) and goes up or down from there: every size tried costs the window a
// font. Texts grow with the size, so a size that fits means every smaller one does.
double FittedSize(double wanted, const std::function<bool(double size)>& fits, double guess);

// --- which text must fit which room --------------------------------------------------------

// A text the window must show whole, and the control whose room it must fit. A label's room
// ends where `box`, the box it names and that lies over its right end, begins.
struct MustFit {
    const Control* control;
    std::string_view text;
    const Control* box = nullptr;

    friend constexpr bool operator==(const MustFit&, const MustFit&) = default;
};

namespace detail {

// The texts a control must show whole: its own text; for a box the widest it may be given: the
// widest results in the box only the program writes, the widest trait in the other.
template <typename Each>
constexpr void ForEachText(const Control& control, Each each) {
    if (control.kind != Kind::TextBox) {
        each(MustFit{&control, control.text,
                     control.kind == Kind::Label ? NamedBy(control) : nullptr});
    } else if (control.locked) {
        for (std::string_view result : kWidestResults) {
            each(MustFit{&control, result});
        }
    } else {
        each(MustFit{&control, kWidestTrait});
    }
}

constexpr std::size_t CountTextsToFit() {
    std::size_t count = 0;
    for (const Control& control : kControls) {
        ForEachText(control, [&count](const MustFit&) { ++count; });
    }
    return count;
}

constexpr std::array<MustFit, CountTextsToFit()> TextsToFit() {
    std::array<MustFit, CountTextsToFit()> texts{};
    std::size_t next = 0;
    for (const Control& control : kControls) {
        ForEachText(control, [&](const MustFit& text) { texts[next++] = text; });
    }
    return texts;
}

}  // namespace detail

// Every text the font must fit, in the order of the controls.
inline constexpr auto kMustFit = detail::TextsToFit();

// The room, in pixels at `dpi`, that `text` has in its control, laid out at that dpi. A
// label's reaches from its left edge to the left edge of the box it names, as tall as the
// label. A box's is `drawn`, the rectangle the box draws its text in as the toolkit measures
// it, less `margin` at either end (a toolkit's own margin within that rectangle, in pixels at
// 96 dpi) and one pixel for the caret after the last character: text that does not fit there
// scrolls, and with the caret at its end its start goes. A button's is its place less its
// edges, `margin` pixels at 96 dpi on every side, or, where the toolkit measures it, `drawn`.
Size RoomOf(const MustFit& text, int dpi, std::optional<Size> drawn, int margin);

// --- the failure tip -----------------------------------------------------------------------

// Where the failure tip of `tip`'s size goes (its top-left corner): in the gap between the
// boxes `upper` and `lower`, from the lower one's left edge, halfway down the gap. Over a box it
// would hide what it is about, over "Roll It" below the lower box it would lie under the
// pointer that has just pressed it; and where it would cover `pointer` it goes to the side of
// the pointer with more room in the gap: a tip under the pointer hides what it points at. Last,
// it is moved wholly onto `work_area` where it would leave it.
Point TipPlace(Size tip, const Rect& upper, const Rect& lower, Point pointer,
               const Rect& work_area);

// --- beside the program's other windows ----------------------------------------------------

// Where the top-left corner of a frame of `frame`'s size goes so that it covers none of
// `others`, the frames of the program's other windows showing: beside the first of them that
// leaves room, right of it, below it, left of it or above it, `step` (a title bar's height)
// along, and wholly on one of `work_areas`. Nothing where none leaves room.
std::optional<Point> PlaceBeside(std::span<const Rect> others, Size frame, int step,
                                 std::span<const Rect> work_areas);

// What a window measures for its place beside the program's other windows: device pixels (the
// X server's, Windows'), except where said.
struct WorkArea {
    Rect room;           // in the toolkit's scaled pixels
    Point origin{0, 0};  // the screen's top-left corner, the same in scaled and device pixels
    double scale = 1;    // device pixels to a scaled one
};

struct BesideMeasures {
    std::span<const Rect> others;  // the frames of the program's other windows showing
    Size client;                   // the window's own client area
    // How far the window manager's frame reaches around a client area of the program's: the
    // window's own, or one of the others', framed alike.
    Margins frame;
    // The toolkit's own title bar's height, for a frame without one, in the window's scaled
    // pixels, `scale` device pixels to one.
    int title_bar = 0;
    double scale = 1;
    std::span<const WorkArea> work_areas;
};

// Where the client area of a window of the program goes (its top-left corner, in the scaled
// pixels of the work area it lands on) so that its frame covers none of the others: the frame
// placed by PlaceBeside, a title bar's height (TitleBarHeight) along, wholly on one of the work
// areas. Nothing where none leaves room.
std::optional<Point> ClientBeside(const BesideMeasures& measures);

// --- the trait box and the announcement ----------------------------------------------------

// Whether the trait box, holding `length` characters, takes an edit that puts `inserted` new
// characters in place of `removed` of them (removed <= length): whether its text stays within
// kTraitBoxLimit characters.
constexpr bool TraitBoxTakes(std::size_t length, std::size_t removed, std::size_t inserted) {
    constexpr auto limit = static_cast<std::size_t>(kTraitBoxLimit);
    return inserted <= limit && length - removed <= limit - inserted;
}

// What screen readers are told after a roll that shows `result`: the result box's name, its
// label's text, and the result.
std::string ResultAnnouncement(std::string_view result);

// --- the double-click ----------------------------------------------------------------------

// Where a whole number lies in a text: its first character and its length, in UTF-16 units.
struct Span {
    std::size_t start = 0;
    std::size_t length = 0;

    friend constexpr bool operator==(const Span&, const Span&) = default;
};

// What a double-click in a box selects when it lands at `at` (the caret's place there): the
// whole number that the character at `at`, or the one before it, belongs to; a run of digits
// with the sign right before it, where that sign does not follow a letter or a digit
// (`is_letter_or_number`, the toolkit's idea of one). A word of a box's text ends at its
// boundaries, which leave out a number's sign: the user would copy "2" from "-2". Nothing
// where neither character is a digit or a sign before one.
std::optional<Span> WholeNumberAt(std::u16string_view text, std::size_t at,
                                  bool (*is_letter_or_number)(char16_t));

}  // namespace korvella::form
