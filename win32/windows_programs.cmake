# What the Windows programs built beside KORVELLA.exe (the wine driver, the benchmarks' bare
# window and probes) share with it: C++20 under warnings as errors, wide characters, and
# Windows 10's API (per-monitor DPI awareness, GetDpiForWindow). Included by their own CMake
# projects, which the mingw-w64 toolchain file configures.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
add_compile_options(-Wall -Wextra -Wpedantic -Werror)
add_compile_definitions(UNICODE _UNICODE _WIN32_WINNT=0x0A00 WINVER=0x0A00)
