/*
 * Turns property-list XML into a tree of Values and reads numbers, flags, strings and geometry
 * back out of it. parse() checks the XML, finds the top value and hands it to convert(), which
 * recurses through dictionaries and arrays and copies the text out, so the tree outlives the XML
 * document. The read functions accept a null pointer, so the result of find() can go straight into
 * them. Points, sizes and rectangles stay plain strings in the tree until numbersIn() splits them
 * on reading.
 */
#include "platform/scene/Plist.h"

#include <tinyxml2.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace zv {
namespace {
using Value = Plist::Value;

// Fills `out`, which must arrive as a fresh Value, from one element and calls itself for nested
// ones. On failure `out` may hold part of a tree; parse() discards it.
bool convert(const tinyxml2::XMLElement* e, Value* out, std::string* error) {
    const char* name = e->Name();
    const char* text = e->GetText();
    std::string body = text ? text : "";
    if (!std::strcmp(name, "dict")) {
        out->type = Value::Type::Dict;
        const tinyxml2::XMLElement* c = e->FirstChildElement();
        while (c) {
            if (std::strcmp(c->Name(), "key") != 0) {
                *error = std::string("a <") + c->Name() + "> stands where a <key> belongs (line " +
                         std::to_string(c->GetLineNum()) + ")";
                return false;
            }
            const char* key = c->GetText();
            // Keys and values are siblings in pairs, so each round consumes two elements: the key
            // here, then its value, after which `c` moves to the next key. A last key with nothing
            // after it is an error.
            const tinyxml2::XMLElement* v = c->NextSiblingElement();
            if (!v) {
                *error = std::string("the key \"") + (key ? key : "") + "\" has no value";
                return false;
            }
            Value child;
            if (!convert(v, &child, error)) return false;
            out->dict.emplace_back(key ? key : "", std::move(child));
            c = v->NextSiblingElement();
        }
    } else if (!std::strcmp(name, "array")) {
        out->type = Value::Type::Array;
        for (const tinyxml2::XMLElement* c = e->FirstChildElement(); c;
             c = c->NextSiblingElement()) {
            Value child;
            if (!convert(c, &child, error)) return false;
            out->array.push_back(std::move(child));
        }
    } else if (!std::strcmp(name, "string")) {
        out->type = Value::Type::String;
        out->text = body;
    } else if (!std::strcmp(name, "integer") || !std::strcmp(name, "real")) {
        out->type = name[0] == 'i' ? Value::Type::Integer : Value::Type::Real;
        out->text = body;
        char* end = nullptr;
        out->number = std::strtod(body.c_str(), &end);
        // strtod stops at the first character it cannot use, and that must be the end or white
        // space: "12px" stops at the p and fails, while a line break after 12 passes.
        if (body.empty() || (end && *end && !std::isspace(static_cast<unsigned char>(*end)))) {
            *error = "<" + std::string(name) + "> \"" + body + "\" is not a number (line " +
                     std::to_string(e->GetLineNum()) + ")";
            return false;
        }
    } else if (!std::strcmp(name, "true") || !std::strcmp(name, "false")) {
        out->type = Value::Type::Bool;
        out->boolean = name[0] == 't';
    } else if (!std::strcmp(name, "data")) {
        out->type = Value::Type::Data;
        out->text = body;
    } else if (!std::strcmp(name, "date")) {
        out->type = Value::Type::Date;
        out->text = body;
    } else {
        *error = std::string("unknown element <") + name + "> (line " +
                 std::to_string(e->GetLineNum()) + ")";
        return false;
    }
    return true;
}

// Every number in a brace string, in order: "{{1,2},{3,4}}" gives 1 2 3 4.
bool numbersIn(const std::string& s, double* out, int count) {
    const char* p = s.c_str();
    // Braces, commas and white space are all mere separators, so nesting is not checked: "1 2 3 4"
    // reads the same as "{{1,2},{3,4}}".
    int n = 0;
    while (*p) {
        if (*p == '-' || *p == '+' || *p == '.' || std::isdigit(static_cast<unsigned char>(*p))) {
            char* end = nullptr;
            double v = std::strtod(p, &end);
            if (end == p) return false;
            // A surplus number is refused before it can be written past the end of `out`.
            if (n == count) return false;
            out[n++] = v;
            p = end;
        } else if (*p == '{' || *p == '}' || *p == ',' ||
                   std::isspace(static_cast<unsigned char>(*p))) {
            ++p;
        } else {
            return false;
        }
    }
    // "1e999" overflows to infinity and "-inf" passes the sign test above, so both are caught
    // here.
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(out[i])) return false;
    return n == count;
}
}  // namespace

// Searches in file order, so the first of two equal keys wins. A value that is not a dictionary
// has no entries and gives nullptr.
const Value* Plist::Value::find(const std::string& key) const {
    for (const auto& kv : dict)
        if (kv.first == key) return &kv.second;
    return nullptr;
}

bool Plist::parse(const std::string& text, Value* root, std::string* error) {
    *root = Value();
    tinyxml2::XMLDocument doc;
    if (doc.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) {
        *error = std::string("is not well-formed XML: ") + doc.ErrorStr();
        return false;
    }
    const tinyxml2::XMLElement* top = doc.RootElement();
    // The plist wrapper is optional: a document whose root is already a dict converts the same
    // way. An empty wrapper leaves `top` null.
    if (top && !std::strcmp(top->Name(), "plist")) top = top->FirstChildElement();
    if (!top) {
        *error = "holds no property list";
        return false;
    }
    std::string why;
    if (!convert(top, root, &why)) {
        *error = "is not a valid property list: " + why;
        *root = Value();
        return false;
    }
    return true;
}

bool Plist::readNumber(const Value* v, double* out) {
    if (!v) return false;
    switch (v->type) {
        case Value::Type::Integer:
        case Value::Type::Real:
            *out = v->number;
            return true;
        case Value::Type::Bool:
            *out = v->boolean ? 1 : 0;
            return true;
        case Value::Type::String: {
            char* end = nullptr;
            double d = std::strtod(v->text.c_str(), &end);
            // The number must reach the very end of the string, so "12" reads as 12 but "12 " is
            // refused.
            if (v->text.empty() || (end && *end) || !std::isfinite(d)) return false;
            *out = d;
            return true;
        }
        default:
            return false;
    }
}

bool Plist::readBool(const Value* v, bool* out) {
    if (!v) return false;
    if (v->type == Value::Type::Bool) {
        *out = v->boolean;
        return true;
    }
    // Goes through readNumber(), so the string "0" reads as false and "2" as true, while the
    // string "true" is no number and fails.
    double d;
    if (readNumber(v, &d)) {
        *out = d != 0;
        return true;
    }
    return false;
}

bool Plist::readString(const Value* v, std::string* out) {
    if (!v || v->type != Value::Type::String) return false;
    *out = v->text;
    return true;
}

bool Plist::readPoint(const Value* v, Vec2* out) {
    // Numbers land in a local array first, because numbersIn() may have written some of them
    // before it fails; `out` changes only on success.
    double n[2];
    if (!v || v->type != Value::Type::String || !numbersIn(v->text, n, 2)) return false;
    *out = Vec2(static_cast<float>(n[0]), static_cast<float>(n[1]));
    return true;
}

bool Plist::readSize(const Value* v, Size* out) {
    Vec2 p;
    if (!readPoint(v, &p)) return false;
    *out = Size(p.x, p.y);
    return true;
}

bool Plist::readRect(const Value* v, Rect* out) {
    double n[4];
    if (!v || v->type != Value::Type::String || !numbersIn(v->text, n, 4)) return false;
    *out = Rect(static_cast<float>(n[0]), static_cast<float>(n[1]), static_cast<float>(n[2]),
                static_cast<float>(n[3]));
    return true;
}

}  // namespace zv
