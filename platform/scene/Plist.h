// Property-list documents (the XML form that sprite sheets and particle files use).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/base/Geometry.h"

namespace zv {

class Plist {
public:
    // One value of the tree. Dictionaries keep their keys in file order.
    struct Value {
        enum class Type { None, Dict, Array, String, Integer, Real, Bool, Data, Date };
        Type type = Type::None;
        std::string text;  // strings, data, dates; the literal of numbers
        double number = 0;
        bool boolean = false;
        std::vector<std::pair<std::string, Value>> dict;
        std::vector<Value> array;

        bool isDict() const { return type == Type::Dict; }
        const Value* find(const std::string& key) const;
    };

    // Parses XML text; false with a reason for text that is not a well-formed property list.
    static bool parse(const std::string& text, Value* root, std::string* error);

    // Typed reads of an optional member. A number also reads from a numeric string, a boolean
    // from a number; anything else yields false and leaves `out` untouched.
    static bool readNumber(const Value* v, double* out);
    static bool readBool(const Value* v, bool* out);
    static bool readString(const Value* v, std::string* out);
    // "{x,y}" and "{{x,y},{w,h}}", the forms sheets write points, sizes and rectangles in.
    static bool readPoint(const Value* v, Vec2* out);
    static bool readSize(const Value* v, Size* out);
    static bool readRect(const Value* v, Rect* out);
};

}  // namespace zv
