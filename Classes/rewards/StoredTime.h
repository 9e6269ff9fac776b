// Reads and writes the moments the store keeps as decimal text (sign-in day, lucky-wheel pause).
#pragma once

#include <cstdint>
#include <string>

// The game writes these values as decimal digits of a signed 64-bit count of seconds (earlier
// builds wrote 32-bit counts, which read back unchanged). A reader takes the leading decimal
// digits; text that does not start with a digit reads as 0 ("never"). A number beyond the
// 64-bit range cannot be a moment the game wrote: it is logged with the value's name and read as
// 0 too, so a damaged value never reaches the day or pause arithmetic as something absurd.
class StoredTime {
public:
    static int64_t parse(const std::string& text, const char* what);
    static std::string format(int64_t seconds);
};
