// A script's `expect KEY [JSON]`: one field of the dump compared with the value a test wants.
#pragma once

#include <string>

class DumpExpectation {
public:
    // `key` is a dotted path into the dump object ("score", "store.user_data_gold", "ui.0": a
    // number selects an array element). With `wanted` empty the field only has to exist;
    // otherwise it must equal the JSON text `wanted` (numbers by value). False with a message
    // naming what was found.
    static bool check(const std::string& dumpJson, const std::string& key,
                      const std::string& wanted, std::string* error);
};
