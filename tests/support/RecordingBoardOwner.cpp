/*
 * Filters the recorded calls by their leading text, keeping their order and repeats.
 */
#include "support/RecordingBoardOwner.h"

std::vector<std::string> RecordingBoardOwner::callsOf(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& c : calls)
        if (c.compare(0, prefix.size(), prefix) == 0) out.push_back(c);
    return out;
}
