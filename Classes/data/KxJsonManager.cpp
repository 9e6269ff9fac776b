/*
 * Keeps two RapidJSON documents side by side, one parsed from text for typed lookups and one that
 * grows member by member until it is serialized. A read goes through findMember, then a type
 * check, and copies the result out, so callers never hold pointers into the parsed tree. A write
 * builds a value in the write document's allocator and hands it to append. Reads need an earlier
 * successful setContent to find anything, while writes work from construction on. File loading is
 * separate: it returns raw text and parses nothing.
 */
#include "data/KxJsonManager.h"

#include <cassert>
#include <cinttypes>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <iosfwd>
#include <iterator>
#include <limits>
#include <new>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/base/FileUtils.h"
#include "platform/base/Log.h"

#include "platform/base/RapidJson.h"

namespace {

// Iterative, so that deeply nested input cannot exhaust the stack; strings must be UTF-8.
constexpr unsigned kParseFlags =
    rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag;

// Answers null both for an absent name and for a root that is not an object, which is why reads
// before any setContent, or after a failed one, need no check of their own. The key only refers to
// the characters of `name`, with their length, so nothing is copied and a name containing a NUL
// byte is compared in full. The pointer stays valid only until the read document is swapped.
const rapidjson::Value* findMember(const rapidjson::Value& root, const std::string& name) {
    if (!root.IsObject()) return nullptr;
    rapidjson::Value key(rapidjson::StringRef(name.data(), name.size()));
    auto it = root.FindMember(key);
    return it == root.MemberEnd() ? nullptr : &it->value;
}

// Integers of the signed 32-bit range as they are, the rest of the unsigned range bit for bit.
bool toInt(const rapidjson::Value& v, int& out) {
    // The signed test comes first, so -1 and 7 pass unchanged. 3000000000 fits only the unsigned
    // range and comes out as -1294967296. A number written as 1.0 is parsed as a double and
    // matches neither test. `out` is written only on success, which readInt relies on.
    if (v.IsInt()) {
        out = v.GetInt();
        return true;
    }
    if (v.IsUint()) {
        out = static_cast<int>(v.GetUint());
        return true;
    }
    return false;
}

std::string stringOf(const rapidjson::Value& v) {
    return std::string(v.GetString(), v.GetStringLength());
}

std::string integerText(const rapidjson::Value& v) {
    // Call only after isInteger. Values above 9223372036854775807 fail IsInt64 and need the
    // unsigned getter to keep their digits.
    return v.IsInt64() ? std::to_string(v.GetInt64()) : std::to_string(v.GetUint64());
}

bool isInteger(const rapidjson::Value& v) {
    return v.IsInt64() || v.IsUint64();
}

void logElement(const rapidjson::Value& v) {
    int i;
    if (toInt(v, i))
        zv::logf("jsonparse===%d", i);
    else if (v.IsString())
        zv::log("jsonparse===" + stringOf(v));
    else
        zv::log("jsonparse===unkown element");
}

}  // namespace

// Defined here so that the header needs no RapidJSON types. Strings and arrays that go into
// `write` must take their memory from its own allocator, because it has to live as long as they
// do.
struct KxJsonManager::Documents {
    rapidjson::Document read;
    rapidjson::Document write;

    rapidjson::Value name(const std::string& text) {
        return rapidjson::Value(text.data(), static_cast<rapidjson::SizeType>(text.size()),
                                write.GetAllocator());
    }
    // AddMember moves from `value`, which is null afterwards, and does not look for an existing
    // member of that name.
    void append(const std::string& key, rapidjson::Value& value) {
        rapidjson::Value k = name(key);
        write.AddMember(k, value, write.GetAllocator());
    }
};

KxJsonManager::KxJsonManager() : docs_(std::make_unique<Documents>()) {
    // A fresh document is null, and AddMember requires an object. This also makes getContent
    // answer {} before the first write.
    docs_->write.SetObject();
}

KxJsonManager::~KxJsonManager() = default;

int KxJsonManager::setContent(const char* text, std::string& error) {
    if (text == nullptr || *text == '\0') return kOk;
    // Parsing goes into a local document, so `read` changes only by a swap once the outcome is
    // known. `error` is assigned only on failure; after kOk it still holds whatever the caller had
    // in it.
    rapidjson::Document parsed;
    // With the length, the encoding check of a text that ends inside a UTF-8 sequence stops at
    // its end; without it, RapidJSON reads the byte after the terminating NUL.
    parsed.Parse<kParseFlags>(text, std::strlen(text));
    if (parsed.HasParseError()) {
        error = rapidjson::GetParseError_En(parsed.GetParseError());
        // The empty document has a null root, so later reads answer kWrongMember.
        rapidjson::Document empty;
        docs_->read.Swap(empty);
        return kParseError;
    }
    docs_->read.Swap(parsed);
    return kOk;
}

int KxJsonManager::readInt(const std::string& name, int& value) const {
    const rapidjson::Value* v = findMember(docs_->read, name);
    return v && toInt(*v, value) ? kOk : kWrongMember;
}

int KxJsonManager::readBool(const std::string& name, bool& value) const {
    const rapidjson::Value* v = findMember(docs_->read, name);
    if (!v || !v->IsBool()) return kWrongMember;
    value = v->GetBool();
    return kOk;
}

int KxJsonManager::readString(const std::string& name, std::string& value) const {
    const rapidjson::Value* v = findMember(docs_->read, name);
    if (!v || !v->IsString()) return kWrongMember;
    value = stringOf(*v);
    return kOk;
}

int KxJsonManager::readStringArray(const std::string& name,
                                   std::vector<std::string>& values) const {
    const rapidjson::Value* v = findMember(docs_->read, name);
    if (!v || !v->IsArray()) return kWrongMember;
    // Sizing the list up front gives the entries behind a failure their empty value: ["a", 5, "b"]
    // answers kWrongMember and leaves "a", "", "".
    values.assign(v->Size(), std::string());
    for (rapidjson::SizeType i = 0; i < v->Size(); ++i) {
        if (!(*v)[i].IsString()) return kWrongMember;
        values[i] = stringOf((*v)[i]);
    }
    return kOk;
}

int KxJsonManager::readIntArray(const std::string& name, std::vector<int>& values) const {
    const rapidjson::Value* v = findMember(docs_->read, name);
    if (!v || !v->IsArray()) return kWrongMember;
    values.assign(v->Size(), 0);
    for (rapidjson::SizeType i = 0; i < v->Size(); ++i)
        if (!toInt((*v)[i], values[i])) return kWrongMember;
    return kOk;
}

int KxJsonManager::readObjectArray(const std::string& name,
                                   std::vector<std::map<std::string, std::string>>& values) const {
    const rapidjson::Value* v = findMember(docs_->read, name);
    if (!v || !v->IsArray()) return kWrongMember;
    values.assign(v->Size(), {});
    for (rapidjson::SizeType i = 0; i < v->Size(); ++i) {
        const rapidjson::Value& element = (*v)[i];
        if (!element.IsObject()) return kWrongMember;
        // Values such as true, null or 1.5 add no entry at all, so they do not claim their name
        // either: {"a":true,"a":"x"} yields "x" for "a", while {"a":1,"a":"x"} yields "1".
        for (auto m = element.MemberBegin(); m != element.MemberEnd(); ++m) {
            // emplace keeps the entry already there, so the first of a repeated name stays.
            if (isInteger(m->value))
                values[i].emplace(stringOf(m->name), integerText(m->value));
            else if (m->value.IsString())
                values[i].emplace(stringOf(m->name), stringOf(m->value));
        }
    }
    return kOk;
}

void KxJsonManager::writeInt(const std::string& name, int value) {
    rapidjson::Value v(value);
    docs_->append(name, v);
}

void KxJsonManager::writeBool(const std::string& name, bool value) {
    rapidjson::Value v(value);
    docs_->append(name, v);
}

void KxJsonManager::writeString(const std::string& name, const std::string& value) {
    // The same helper that makes keys copies the text into the write document, so the caller's
    // string may change or go away afterwards.
    rapidjson::Value v = docs_->name(value);
    docs_->append(name, v);
}

void KxJsonManager::writeStringArray(const std::string& name,
                                     const std::vector<std::string>& values) {
    rapidjson::Value array(rapidjson::kArrayType);
    for (const std::string& s : values) array.PushBack(docs_->name(s), docs_->write.GetAllocator());
    docs_->append(name, array);
}

void KxJsonManager::writeIntArray(const std::string& name, const std::vector<int>& values) {
    rapidjson::Value array(rapidjson::kArrayType);
    for (int i : values) {
        zv::logf("json writeIntArray===name=%s value=%d", name.c_str(), i);
        array.PushBack(i, docs_->write.GetAllocator());
    }
    docs_->append(name, array);
}

std::string KxJsonManager::getContent() const {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    // Serializing leaves the write object as it is, so further writes extend it and a later call
    // returns the longer text.
    docs_->write.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

void KxJsonManager::traverseJson() const {
    const rapidjson::Value& object = docs_->write;
    if (!object.IsObject() || object.MemberCount() == 0) {
        zv::log("jsonparse===empty json");
        return;
    }
    int index = 0;
    // Goes one level deep: the elements of an array are logged by logElement, which does not
    // descend into nested arrays or objects.
    for (auto m = object.MemberBegin(); m != object.MemberEnd(); ++m, ++index) {
        zv::logf("jsonparse===index:%d", index);
        zv::log("jsonparse===name:" + stringOf(m->name));
        const rapidjson::Value& v = m->value;
        int i;
        if (toInt(v, i)) {
            zv::logf("jsonparse===%d", i);
        } else if (v.IsString()) {
            zv::log("jsonparse===" + stringOf(v));
        } else if (v.IsBool()) {
            zv::logf("jsonparse===%s", v.GetBool() ? "true" : "false");
        } else if (v.IsArray()) {
            zv::logf("jsonparse===%s:%u", "array", v.Size());
            for (const rapidjson::Value& element : v.GetArray()) logElement(element);
        } else if (v.IsObject()) {
            zv::logf("jsonparse===%s", "object");
        } else {
            zv::logf("jsonparse===%s", "flag error");
        }
    }
}

int KxJsonManager::getJsonFileStr(const std::string& path, std::string& content) {
    return getJsonFileStr(zv::FileUtils::getInstance(), path, content);
}

int KxJsonManager::getJsonFileStr(const zv::FileUtils& files, const std::string& path,
                                  std::string& content) {
    std::string text;
    if (!files.getContents(path, &text)) {
        // Both failures return kFileMissing; only the log tells a file that exists but cannot be
        // read from one that is absent, which stays silent.
        if (files.isFileExist(path)) zv::log("KxJsonManager: cannot read " + path);
        return kFileMissing;
    }
    content.swap(text);
    return kFileRead;
}
