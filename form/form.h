#pragma once

#include <array>
#include <string_view>

// The program's one window as both front-ends build it: its caption, place and size, its five
// controls in the order of creation (which is also the tab order), and the texts it shows. All
// positions and sizes are twips, 1/1440 inch, from the top-left corner of the client area; the
// window's own place is its frame's top-left corner, from the screen's, as the user sees the
// frame (on Windows the visible frame, without the invisible borders around it), and its size
// the client area's. Nothing here names a toolkit.
namespace korvella::form {

struct Rect {
    int left;
    int top;
    int width;
    int height;

    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

enum class Kind { Label, TextBox, PushButton };

struct Control {
    std::string_view name;
    Kind kind;
    Rect twips;
    std::string_view text;  // at start
    bool locked = false;    // a text box only the program writes
    // The label that names a text box for screen readers, by its name; empty for the others.
    std::string_view named_by = {};
};

inline constexpr std::string_view kCaption = "Korvella";
// The frame's top-left corner on the screen, and the client area's width and height.
inline constexpr Rect kWindow{1935, 1650, 3150, 2400};

inline constexpr std::array<Control, 5> kControls{{
    {"Label1", Kind::Label, {360, 120, 975, 255}, "Successes:"},
    {"Text1", Kind::TextBox, {1320, 120, 1215, 285}, "", true, "Label1"},
    {"Text2", Kind::TextBox, {1320, 1200, 1215, 285}, "", false, "Label2"},
    {"Label2", Kind::Label, {360, 1200, 1215, 255}, "Trait Value:"},
    {"Command1", Kind::PushButton, {120, 1800, 2895, 375}, "Roll It"},
}};

// The control of that name; the name must be one of kControls'.
constexpr const Control& Find(std::string_view name) {
    for (const Control& control : kControls) {
        if (control.name == name) {
            return control;
        }
    }
    throw "no such control";  // in a constant expression: a compile-time error
}

// The text box that `label` names, or nullptr for a label that names none.
constexpr const Control* NamedBy(const Control& label) {
    for (const Control& control : kControls) {
        if (control.named_by == label.name) {
            return &control;
        }
    }
    return nullptr;
}

inline constexpr const Control& kLabel1 = Find("Label1");
inline constexpr const Control& kText1 = Find("Text1");
inline constexpr const Control& kText2 = Find("Text2");
inline constexpr const Control& kLabel2 = Find("Label2");
inline constexpr const Control& kCommand1 = Find("Command1");

// The most characters the trait box holds. A trait value takes at most six; the limit lies far
// above that, where a text box still answers at once however the text got in.
inline constexpr int kTraitBoxLimit = 1000;

// The failure tip's texts: after a trait text that rolls nothing, and after an edit that would
// make the trait box's text longer than it holds.
inline constexpr std::string_view kNotATraitTip = "Type a whole number from -32768 to 32767.";
inline constexpr std::string_view kTooLongTip =
    "Too long: the trait box holds at most 1000 characters.";
static_assert(kTooLongTip.find("1000") != std::string_view::npos && kTraitBoxLimit == 1000);

// The widest texts each box must show whole, for fitting the font: the lowest trait value, and
// the lowest and highest results of the largest rolls (32767 ones, 32767 sixes).
inline constexpr std::string_view kWidestTrait = "-32768";
inline constexpr std::array<std::string_view, 2> kWidestResults{"-32767", "65534"};

// Twips at `dpi` dots per inch, to the nearest pixel: 15 twips to a pixel at 96, Qt's
// device-independent pixel and Windows' 100 %.
constexpr int ToPixels(int twips, int dpi = 96) {
    return (twips * dpi + 720) / 1440;
}

constexpr Rect ToPixels(const Rect& twips, int dpi = 96) {
    return {ToPixels(twips.left, dpi), ToPixels(twips.top, dpi), ToPixels(twips.width, dpi),
            ToPixels(twips.height, dpi)};
}

}  // namespace korvella::form
