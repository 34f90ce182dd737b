#pragma once

#include <windows.h>

#include <string>
#include <string_view>

// The program's texts are ASCII (form.h); Windows takes UTF-16. The trait box's text goes to the
// roll core as UTF-8, as the Linux window hands it over, so that anything but ASCII digits,
// signs and blanks fails there alike.
namespace win32 {

inline std::wstring Wide(std::string_view ascii) {
    return {ascii.begin(), ascii.end()};
}

inline std::string Utf8(std::wstring_view text) {
    if (text.empty()) {
        return {};
    }
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), size,
                        nullptr, nullptr);
    return utf8;
}

inline std::wstring TextOf(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

}  // namespace win32
