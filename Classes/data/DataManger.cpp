#include "data/DataManger.h"

#include <algorithm>
#include <array>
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

constexpr const char* kFileName = "LevelParam.json";
constexpr const char* kListMember = "LevelParam";

// Iterative, so that deeply nested input cannot exhaust the stack; strings must be UTF-8.
constexpr unsigned kParseFlags =
    rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag;

using Setter = void (LevelData::*)(int32_t);

struct Field {
    const char* key;
    Setter set;
};

constexpr std::array<Field, 14> kFields{{
    {"levelId", &LevelData::setLevelID},
    {"color1_weight", &LevelData::setColor1_Weight},
    {"color2_weight", &LevelData::setColor2_Weight},
    {"color3_weight", &LevelData::setColor3_Weight},
    {"color4_weight", &LevelData::setColor4_Weight},
    {"color5_weight", &LevelData::setColor5_Weight},
    {"ob1_min", &LevelData::setCross_Min},
    {"ob1_max", &LevelData::setCross_Max},
    {"ob2_min", &LevelData::setBomb_Min},
    {"ob2_max", &LevelData::setBomb_Max},
    {"ob3_min", &LevelData::setSameColor_Min},
    {"ob3_max", &LevelData::setSameColor_Max},
    {"ob4_min", &LevelData::setMissile_Min},
    {"ob4_max", &LevelData::setMissile_Max},
}};

using Weights = std::array<int32_t, 5>;

Weights weightsOf(const LevelData& r) {
    return {r.getColor1_Weight(), r.getColor2_Weight(), r.getColor3_Weight(), r.getColor4_Weight(),
            r.getColor5_Weight()};
}

void setWeights(LevelData& r, const Weights& w) {
    r.setColor1_Weight(w[0]);
    r.setColor2_Weight(w[1]);
    r.setColor3_Weight(w[2]);
    r.setColor4_Weight(w[3]);
    r.setColor5_Weight(w[4]);
}

// The board draws from slots 1 to k when k weights are positive, so the positive weights are
// moved to the front in their order (which colour a slot shows is drawn at random anyway) and
// negative ones count as 0. A level needs at least one colour: with none, all five weigh the
// same.
Weights repairedWeights(const Weights& in) {
    Weights out{};
    size_t k = 0;
    for (int32_t w : in)
        if (w > 0) out[k++] = w;
    if (k == 0) out.fill(1);
    return out;
}

void fillRecord(LevelData& record, const rapidjson::Value& object, size_t element) {
    for (const Field& field : kFields) {
        auto it = object.FindMember(field.key);
        if (it != object.MemberEnd() && it->value.IsInt()) {
            (record.*field.set)(it->value.GetInt());
        } else {
            zv::logf(
                "DataManger: %s element %zu: \"%s\" is missing or not a 32-bit integer; using 0",
                kFileName, element, field.key);
        }
    }
    Weights read = weightsOf(record);
    Weights repaired = repairedWeights(read);
    if (repaired != read) {
        zv::logf(
            "DataManger: %s element %zu: colour weights %d %d %d %d %d are not a leading run "
            "of positive weights; using %d %d %d %d %d",
            kFileName, element, read[0], read[1], read[2], read[3], read[4], repaired[0],
            repaired[1], repaired[2], repaired[3], repaired[4]);
        setWeights(record, repaired);
    }
}

const char* kindOf(const rapidjson::Value& v) {
    if (v.IsObject()) return "an object";
    if (v.IsArray()) return "a list";
    if (v.IsString()) return "a string";
    if (v.IsNumber()) return "a number";
    if (v.IsBool()) return "true or false";
    return "null";
}

}  // namespace

DataManger* DataManger::getInstance() {
    // Never destroyed: boards may still hold records while the process exits.
    static DataManger* instance = [] {
        auto* store = new DataManger();
        store->init();
        return store;
    }();
    return instance;
}

DataManger::~DataManger() = default;

bool DataManger::init() {
    return true;
}

void DataManger::parseJsonFile() {
    parseJsonFile(zv::FileUtils::getInstance());
}

void DataManger::parseJsonFile(const zv::FileUtils& files) {
    std::string text;
    if (!files.getContents(kFileName, &text)) {
        zv::logf("DataManger: %s is missing or unreadable; no level records loaded", kFileName);
        return;
    }
    // Editors on some systems open UTF-8 files with a byte-order mark; it is not JSON.
    size_t skip = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    parseJsonText(text.data() + skip, text.size() - skip);
}

void DataManger::parseJsonText(const char* text, size_t length) {
    // The parser takes a NUL byte for the end of the text and would ignore whatever follows it;
    // JSON allows none outside strings, and inside them only escaped.
    if (const void* nul = std::memchr(text, '\0', length)) {
        zv::log("DataManger::LoadUsers parse json error!");
        zv::logf("DataManger: %s at byte %td: NUL byte", kFileName,
                 static_cast<const char*>(nul) - text);
        return;
    }
    rapidjson::Document doc;
    doc.Parse<kParseFlags>(text, length);
    if (doc.HasParseError()) {
        zv::log("DataManger::LoadUsers parse json error!");
        zv::logf("DataManger: %s at byte %zu: %s", kFileName, doc.GetErrorOffset(),
                 rapidjson::GetParseError_En(doc.GetParseError()));
        return;
    }
    if (!doc.IsObject()) {
        zv::logf(
            "DataManger: %s holds %s, not an object with a \"%s\" list; no level records loaded",
            kFileName, kindOf(doc), kListMember);
        return;
    }
    auto list = doc.FindMember(kListMember);
    if (list == doc.MemberEnd()) {
        zv::logf("DataManger: %s has no \"%s\" list; no level records loaded", kFileName,
                 kListMember);
        return;
    }
    if (!list->value.IsArray()) {
        zv::logf("DataManger: %s: \"%s\" is %s, not a list; no level records loaded", kFileName,
                 kListMember, kindOf(list->value));
        return;
    }

    const rapidjson::Value& elements = list->value;
    if (elements.Empty())
        zv::logf("DataManger: %s: the \"%s\" list is empty; no level records loaded", kFileName,
                 kListMember);
    // Skipped elements make one line: a damaged file tends to repeat its fault.
    size_t skipped = 0;
    rapidjson::SizeType firstSkipped = 0;
    for (rapidjson::SizeType i = 0; i < elements.Size(); ++i) {
        if (!elements[i].IsObject()) {
            if (skipped++ == 0) firstSkipped = i;
            continue;
        }
        auto* record = new LevelData();
        record->init();
        fillRecord(*record, elements[i], i);
        levels_.emplace_back(record);
        record->release();  // the list's reference is now the only one
    }
    if (skipped > 0)
        zv::logf(
            "DataManger: %s: %zu of %u elements of \"%s\" are not objects and are skipped, the "
            "first at position %u (%s)",
            kFileName, skipped, elements.Size(), kListMember, firstSkipped,
            kindOf(elements[firstSkipped]));
}

LevelData* DataManger::getLevelRecord(int levelIndex) {
    size_t position = static_cast<size_t>(std::clamp(levelIndex, 0, kLastDistinctLevel));
    if (position < levels_.size()) return levels_[position].get();
    if (!levels_.empty()) {
        zv::logf(
            "DataManger: no level record at position %zu for level index %d; using the last, "
            "position %zu",
            position, levelIndex, levels_.size() - 1);
        return levels_.back().get();
    }
    zv::logf("DataManger: no level records; level index %d uses five equal colour weights",
             levelIndex);
    if (!standIn_) {
        auto* record = new LevelData();
        record->init();
        setWeights(*record, repairedWeights({}));
        standIn_ = record;
        record->release();
    }
    return standIn_.get();
}

void DataManger::reset() {
    levels_.clear();
    standIn_.reset();
}
