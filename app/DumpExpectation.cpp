#include "DumpExpectation.h"

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/RapidJson.h"

namespace {

// Iterative parsing keeps deeply nested input from using up the call stack.
constexpr unsigned kParseFlags = rapidjson::kParseIterativeFlag;

std::string text(const rapidjson::Value& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return buffer.GetString();
}

// The element of `value` named by one step of the path, or nullptr.
const rapidjson::Value* step(const rapidjson::Value& value, const std::string& name) {
    if (value.IsObject()) {
        auto it = value.FindMember(
            rapidjson::Value(name.c_str(), static_cast<rapidjson::SizeType>(name.size())));
        return it == value.MemberEnd() ? nullptr : &it->value;
    }
    // At most nine digits pass, so the index stays below 1000000000 and fits SizeType.
    if (value.IsArray() && !name.empty() && name.size() < 10 &&
        name.find_first_not_of("0123456789") == std::string::npos) {
        const unsigned long index = std::strtoul(name.c_str(), nullptr, 10);
        return index < value.Size() ? &value[static_cast<rapidjson::SizeType>(index)] : nullptr;
    }
    return nullptr;
}

// No dump nests as deep as this; a wanted value that does can never match, and printing or
// comparing it would recurse once per level.
constexpr int kMaxDepth = 64;

// Whether `value` nests arrays or objects deeper than kMaxDepth, found without recursion.
bool nestsTooDeep(const rapidjson::Value& value) {
    std::vector<std::pair<const rapidjson::Value*, int>> pending{{&value, 1}};
    while (!pending.empty()) {
        auto [at, depth] = pending.back();
        pending.pop_back();
        if (depth > kMaxDepth) return true;
        if (at->IsArray())
            for (const rapidjson::Value& element : at->GetArray())
                pending.emplace_back(&element, depth + 1);
        else if (at->IsObject())
            for (const auto& member : at->GetObject())
                pending.emplace_back(&member.value, depth + 1);
    }
    return false;
}

}  // namespace

bool DumpExpectation::check(const std::string& dumpJson, const std::string& key,
                            const std::string& wanted, std::string* error) {
    rapidjson::Document dump;
    dump.Parse<kParseFlags>(dumpJson.c_str(), dumpJson.size());
    if (dump.HasParseError() || !dump.IsObject()) {
        *error = "expect " + key + ": the dump is not a JSON object";
        return false;
    }
    // Member names may hold dots themselves ("home.mp3"): at each object the longest name that
    // the rest of the path starts with is taken.
    const rapidjson::Value* at = &dump;
    std::string rest = key;
    std::string walked;
    while (true) {
        const rapidjson::Value* next = nullptr;
        size_t taken = rest.size();
        while (true) {
            next = step(*at, rest.substr(0, taken));
            if (next || taken == 0) break;
            const size_t dot = rest.rfind('.', taken - 1);
            if (dot == std::string::npos) break;
            taken = dot;
        }
        if (!next) {
            const size_t dot = rest.find('.');
            walked += (walked.empty() ? "" : ".") + rest.substr(0, dot);
            *error = "expect " + key + ": the dump has no " + walked;
            return false;
        }
        walked += (walked.empty() ? "" : ".") + rest.substr(0, taken);
        at = next;
        if (taken >= rest.size()) break;
        rest.erase(0, taken + 1);
    }
    if (wanted.empty()) return true;
    rapidjson::Document want;
    want.Parse<kParseFlags>(wanted.c_str(), wanted.size());
    if (want.HasParseError()) {
        // A long line is shown by its start: the message stays one readable line.
        const std::string shown = wanted.size() <= 60 ? wanted : wanted.substr(0, 57) + "...";
        *error = "expect " + key + ": " + shown + " is not JSON";
        return false;
    }
    if (nestsTooDeep(want)) {
        *error = "expect " + key + ": the wanted value nests deeper than " +
                 std::to_string(kMaxDepth) + " levels, as no dump does";
        return false;
    }
    if (*at == want) return true;
    *error = "expect " + key + ": got " + text(*at) + ", wanted " + text(want);
    return false;
}
