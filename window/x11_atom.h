#pragma once

#include <cstdint>
#include <string_view>

// An X11 atom asked of the X server when this is made and taken when needed, so that the
// answer comes while the program does other work instead of being waited for. Made before the
// window's controls, it is answered while they are built. Asks nothing on other platforms.
class X11Atom {
public:
    explicit X11Atom(std::string_view name);
    // An atom never taken leaves no answer waiting.
    ~X11Atom();
    X11Atom(const X11Atom&) = delete;
    X11Atom& operator=(const X11Atom&) = delete;

    // The atom; 0 (None) on other platforms and where the X server gave no answer.
    std::uint32_t Get();

private:
    bool waiting_ = false;
    std::uint32_t cookie_ = 0;
    std::uint32_t atom_ = 0;
};
