#pragma once

namespace korvella {

// The local time of day in seconds since midnight, with its fraction.
float SecondsSinceMidnight();

}  // namespace korvella
