#include "clock.h"

#include <chrono>
#include <ctime>

namespace korvella {

float SecondsSinceMidnight() {
    using std::chrono::system_clock;
    const system_clock::time_point now = system_clock::now();
    const std::time_t whole = system_clock::to_time_t(now);
    std::tm local{};
    // std::localtime shares one buffer between threads; each platform has its own safe form,
    // with the arguments in opposite orders.
#ifdef _WIN32
    localtime_s(&local, &whole);
#else
    localtime_r(&whole, &local);
#endif
    const double fraction =
        std::chrono::duration<double>(now - system_clock::from_time_t(whole)).count();
    return static_cast<float>(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec + fraction);
}

}  // namespace korvella
