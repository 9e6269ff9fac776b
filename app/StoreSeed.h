// Stored values a run starts from (`--store KEY=VALUE`), and those a recording must start from.
#pragma once

#include <string>
#include <vector>

// A value is written as its key's type reads: true or false, a decimal integer, the string's
// bytes (no spaces), or a blob in hexadecimal. Only the game's own keys are accepted.
class StoreSeed {
public:
    // False with a message when the key is not one of the game's or the value does not fit it.
    static bool check(const std::string& assignment, std::string* error);
    // Writes the assignments (checked before) into the open settings store.
    static void apply(const std::vector<std::string>& assignments);
    // Every key whose stored value is not its default, as assignments.
    static std::vector<std::string> current();
};
