/*
 * Converts KEY=VALUE text into typed settings and back, led by the field list of UserData: the
 * type of a field's default value decides how its text is read. check and apply go through the
 * same split, fieldOf and read, so they accept the same assignments; check discards the value and
 * apply writes it to the settings store. current goes the other way and writes values that differ
 * from their defaults in the notation read understands.
 */
#include "StoreSeed.h"

#include <cstdint>

#include "StrictNumber.h"
#include "data/UserData.h"
#include "platform/base/Log.h"
#include "platform/store/SettingsStore.h"

namespace {
using Type = zv::SettingsStore::Type;

// The match is exact, case included. A null result is how check and apply recognise a key that is
// not the game's.
const UserData::Field* fieldOf(const std::string& key) {
    for (const UserData::Field& f : UserData::fields())
        if (key == f.key) return &f;
    return nullptr;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Writes two digits a byte, high half first, the order in which read joins them: byte 10 becomes
// 0a.
std::string hex(const std::vector<uint8_t>& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (uint8_t b : bytes) {
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 15]);
    }
    return out;
}

// The value of `text` for the field's type; false when it does not read as one.
bool read(const UserData::Field& field, const std::string& text, UserData::Value* out) {
    // On failure out may be partly filled and must be ignored. Blob bytes are appended, so out has
    // to come in fresh, as it does from both callers.
    out->type = field.defaultValue.type;
    switch (out->type) {
        case Type::Bool:
            if (text != "true" && text != "false") return false;
            out->boolValue = text == "true";
            return true;
        case Type::Int: {
            int64_t v = 0;
            // The 32-bit bounds make the cast below lossless.
            if (!StrictNumber::parseInt(text, INT32_MIN, INT32_MAX, &v)) return false;
            out->intValue = static_cast<int32_t>(v);
            return true;
        }
        case Type::String:
            out->stringValue = text;
            return true;
        case Type::Blob:
            // An even length guarantees that text[i + 1] exists in the loop. Empty text passes and
            // gives an empty blob.
            if (text.size() % 2) return false;
            for (size_t i = 0; i < text.size(); i += 2) {
                int hi = hexDigit(text[i]), lo = hexDigit(text[i + 1]);
                if (hi < 0 || lo < 0) return false;
                // For 1f, hi is 1 and lo is 15, which gives 1 * 16 + 15 = 31.
                out->blobValue.push_back(static_cast<uint8_t>(hi * 16 + lo));
            }
            return true;
    }
    return false;
}

// Splits at the first equals sign, so a value may contain more of them: a=b=c gives key a and
// value b=c.
bool split(const std::string& assignment, std::string* key, std::string* value) {
    size_t eq = assignment.find('=');
    if (eq == std::string::npos) return false;
    *key = assignment.substr(0, eq);
    *value = assignment.substr(eq + 1);
    return true;
}
}  // namespace

bool StoreSeed::check(const std::string& assignment, std::string* error) {
    std::string key, text;
    const UserData::Field* field = split(assignment, &key, &text) ? fieldOf(key) : nullptr;
    UserData::Value value;
    if (!field) {
        *error = "--store wants KEY=VALUE with a key of the game's, got " + assignment;
        return false;
    }
    if (!read(*field, text, &value)) {
        *error = "--store: " + text + " is no value for " + key;
        return false;
    }
    return true;
}

void StoreSeed::apply(const std::vector<std::string>& assignments) {
    zv::SettingsStore& store = zv::SettingsStore::getInstance();
    for (const std::string& assignment : assignments) {
        std::string key, text;
        const UserData::Field* field = split(assignment, &key, &text) ? fieldOf(key) : nullptr;
        UserData::Value v;
        // Skips a bad assignment without a message; check is the place that reports one.
        if (!field || !read(*field, text, &v)) continue;
        bool stored = false;
        switch (v.type) {
            case Type::Bool:
                stored = store.setBool(key, v.boolValue);
                break;
            case Type::Int:
                stored = store.setInt(key, v.intValue);
                break;
            case Type::String:
                stored = store.setString(key, v.stringValue);
                break;
            case Type::Blob:
                stored = store.setBlob(key, v.blobValue);
                break;
        }
        // A failed write is only logged, and the remaining assignments are still tried.
        if (!stored) zv::logf("--store: %s could not be stored", key.c_str());
    }
}

std::vector<std::string> StoreSeed::current() {
    std::vector<std::string> out;
    UserData::forEachKey([&](const char* key, const UserData::Value& v) {
        // The pointer is used without a test, so every key forEachKey reports must also be in
        // UserData::fields(). The stored value must have the default's type too, as the two are
        // compared through the member v.type selects.
        const UserData::Value& d = fieldOf(key)->defaultValue;
        switch (v.type) {
            case Type::Bool:
                if (v.boolValue != d.boolValue)
                    out.push_back(std::string(key) + "=" + (v.boolValue ? "true" : "false"));
                break;
            case Type::Int:
                if (v.intValue != d.intValue)
                    out.push_back(std::string(key) + "=" + std::to_string(v.intValue));
                break;
            case Type::String:
                if (v.stringValue != d.stringValue)
                    out.push_back(std::string(key) + "=" + v.stringValue);
                break;
            case Type::Blob:
                if (v.blobValue != d.blobValue)
                    out.push_back(std::string(key) + "=" + hex(v.blobValue));
                break;
        }
    });
    return out;
}
