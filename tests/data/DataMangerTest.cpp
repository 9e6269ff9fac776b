/*
 * Checks how LevelParam.json becomes a list of LevelData records and how a level index picks one
 * of them, for sound, damaged and hostile text. A typical test writes JSON text into a temporary
 * folder, has the store parse it through a FileUtils rooted there, then inspects the list and the
 * captured log lines. The store and the log sink are process-wide, so both have to be put back
 * after use. The last test also sends its inputs through KxJsonManager, the second JSON reader.
 */
#include "data/DataManger.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "data/KxJsonManager.h"
#include "data/LevelData.h"
#include "platform/base/AutoreleasePool.h"
#include "platform/base/FileUtils.h"
#include "platform/base/Log.h"
#include "support/TempDir.h"

namespace {

// Collects the debug log for the lifetime of the object.
class LogLines {
public:
    // Installing the sink returns the one before it, which is kept for the destructor. The lambda
    // holds this, so the object must stay where it is while it collects.
    LogLines() : previous_(zv::setLogSink([this](const std::string& s) { lines_.push_back(s); })) {}
    // Giving back the earlier sink lets collectors nest, as long as they are destroyed in reverse
    // order of creation, which block scope ensures.
    ~LogLines() { zv::setLogSink(std::move(previous_)); }
    const std::vector<std::string>& lines() const { return lines_; }
    // Matches a complete line; use mentions() when only a part of the text is known.
    bool has(const std::string& line) const {
        for (const std::string& l : lines_)
            if (l == line) return true;
        return false;
    }
    bool mentions(const std::string& part) const {
        for (const std::string& l : lines_)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    std::string joined() const {
        std::string s;
        for (const std::string& l : lines_) s += l + "\n";
        return s;
    }

private:
    // Declared before previous_ so that it is already constructed when the initializer of
    // previous_ installs a sink that appends to it.
    std::vector<std::string> lines_;
    zv::LogSink previous_;
};

const char* const kParseError = "DataManger::LoadUsers parse json error!";

// Ties a JSON key to the getter and setter of the field it fills, so that one loop can cover all
// the fields.
struct Accessor {
    const char* key;
    int32_t (LevelData::*get)() const;
    void (LevelData::*set)(int32_t);
};

// The keys ob1 to ob4 stand for the Cross, Bomb, SameColor and Missile bounds, in that order. One
// test walks the 14 entries by index from 13 down, so a new entry needs that bound changed too.
const Accessor kAccessors[] = {
    {"levelId", &LevelData::getLevelID, &LevelData::setLevelID},
    {"color1_weight", &LevelData::getColor1_Weight, &LevelData::setColor1_Weight},
    {"color2_weight", &LevelData::getColor2_Weight, &LevelData::setColor2_Weight},
    {"color3_weight", &LevelData::getColor3_Weight, &LevelData::setColor3_Weight},
    {"color4_weight", &LevelData::getColor4_Weight, &LevelData::setColor4_Weight},
    {"color5_weight", &LevelData::getColor5_Weight, &LevelData::setColor5_Weight},
    {"ob1_min", &LevelData::getCross_Min, &LevelData::setCross_Min},
    {"ob1_max", &LevelData::getCross_Max, &LevelData::setCross_Max},
    {"ob2_min", &LevelData::getBomb_Min, &LevelData::setBomb_Min},
    {"ob2_max", &LevelData::getBomb_Max, &LevelData::setBomb_Max},
    {"ob3_min", &LevelData::getSameColor_Min, &LevelData::setSameColor_Min},
    {"ob3_max", &LevelData::getSameColor_Max, &LevelData::setSameColor_Max},
    {"ob4_min", &LevelData::getMissile_Min, &LevelData::setMissile_Min},
    {"ob4_max", &LevelData::getMissile_Max, &LevelData::setMissile_Max},
};

using Weights = std::array<int32_t, 5>;

Weights weightsOf(const LevelData& r) {
    return {r.getColor1_Weight(), r.getColor2_Weight(), r.getColor3_Weight(), r.getColor4_Weight(),
            r.getColor5_Weight()};
}

// One complete record object; the tool bounds are 0.
std::string record(int id, const Weights& w = {3, 3, 2, 2, 0}) {
    std::string s = "{\"levelId\":" + std::to_string(id);
    for (int k = 0; k < 5; ++k)
        s += ",\"color" + std::to_string(k + 1) + "_weight\":" + std::to_string(w[k]);
    for (int t = 1; t <= 4; ++t)
        s += ",\"ob" + std::to_string(t) + "_min\":0,\"ob" + std::to_string(t) + "_max\":0";
    return s + "}";
}

// The elements are raw JSON text, not checked in any way, so tests can also pass numbers, lists or
// broken records. Given "1" and "2" it returns {"LevelParam":[1,2]}.
std::string levelFile(const std::vector<std::string>& elements) {
    std::string s = "{\"LevelParam\":[";
    for (size_t i = 0; i < elements.size(); ++i) s += (i ? "," : "") + elements[i];
    return s + "]}";
}

// Every loaded record keeps the weight invariant the board's colour draw relies on.
void expectDrawableWeights(const LevelData& r) {
    Weights w = weightsOf(r);
    // Counts the leading positive weights; at least one is needed and everything behind them must
    // be 0. {3,2,0,0,0} passes with k = 2, while {3,0,2,0,0} stops at k = 1 and fails on slot 3.
    size_t k = 0;
    while (k < 5 && w[k] > 0) ++k;
    EXPECT_GE(k, 1u);
    for (size_t j = k; j < 5; ++j) EXPECT_EQ(w[j], 0) << "slot " << j + 1;
}

// The store is a singleton that outlives each test, so it is emptied both before and after, which
// keeps records from leaking into other tests in the process.
class DataMangerTest : public ::testing::Test {
protected:
    void SetUp() override {
        store()->reset();
        files_.setResourceRoot(dir_.path());
    }
    void TearDown() override { store()->reset(); }

    static DataManger* store() { return DataManger::getInstance(); }
    // A reference to the store's own list: every load or reset shows through it, so copy it to
    // keep records beyond that.
    const std::vector<zv::RefPtr<LevelData>>& levels() const {
        return store()->getAreaLevelDatas();
    }
    // Overwrites the file and parses it through this fixture's own FileUtils, leaving the
    // process-wide one alone. It does not reset the store, which the test for broken files relies
    // on.
    void load(const std::string& text) {
        dir_.write("LevelParam.json", text);
        store()->parseJsonFile(files_);
    }

    TempDir dir_;
    zv::FileUtils files_;
};

TEST(LevelData, FieldsStartAtZeroAndEachSetterWritesOnlyItsField) {
    for (const Accessor& target : kAccessors) {
        zv::RefPtr<LevelData> r(LevelData::create());
        for (const Accessor& a : kAccessors) EXPECT_EQ(((*r).*a.get)(), 0) << a.key;
        ((*r).*target.set)(-123456);
        // The entry under test is recognised by its address in the table, so both loops must take
        // their entries by reference.
        for (const Accessor& a : kAccessors)
            EXPECT_EQ(((*r).*a.get)(), &a == &target ? -123456 : 0)
                << "set " << target.key << ", read " << a.key;
        // create() hands the record to the frame's pool; after the frame only r holds it.
        zv::AutoreleasePool::getInstance().clear();
        EXPECT_EQ(r->getReferenceCount(), 1u);
    }
}

TEST_F(DataMangerTest, ReadsEveryKeyIntoItsFieldAndIgnoresOtherMembers) {
    // Members in reverse order, among unknown ones, each with its own value.
    std::string object = "{\"note\":\"x\",\"color6_weight\":9";
    // Each field gets its table position plus one, from 1 for levelId to 14 for ob4_max, so two
    // swapped fields would show up as wrong numbers.
    for (int i = 13; i >= 0; --i)
        object += ",\"" + std::string(kAccessors[i].key) + "\":" + std::to_string(i + 1);
    object += ",\"ob5_min\":[1]}";
    LogLines log;
    load(levelFile({object}));
    ASSERT_EQ(levels().size(), 1u);
    int expected = 0;
    for (const Accessor& a : kAccessors) EXPECT_EQ(((*levels()[0]).*a.get)(), ++expected) << a.key;
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(DataMangerTest, ElementsThatAreNotObjectsAreSkippedWithOneLine) {
    LogLines log;
    // Four of the seven elements are not objects: the number, the string, null and the list.
    // Record 9 inside the list must not be picked up, and the reported position counts from 0.
    load(levelFile({record(1), "7", record(2), "\"s\"", "null", "[" + record(9) + "]", record(3)}));
    ASSERT_EQ(levels().size(), 3u);
    EXPECT_EQ(levels()[0]->getLevelID(), 1);
    EXPECT_EQ(levels()[1]->getLevelID(), 2);
    EXPECT_EQ(levels()[2]->getLevelID(), 3);
    ASSERT_EQ(log.lines().size(), 1u) << log.joined();
    EXPECT_EQ(log.lines()[0],
              "DataManger: LevelParam.json: 4 of 7 elements of \"LevelParam\" are not objects and "
              "are skipped, the first at position 1 (a number)");
}

TEST_F(DataMangerTest, ABrokenOrMissingFileLogsAndLeavesTheListAsItWas) {
    load(levelFile({record(1), record(2)}));
    ASSERT_EQ(levels().size(), 2u);
    // In turn: an unclosed object, a lost opening brace, an empty file, a surplus bracket, text
    // after a NUL, a byte that is not valid UTF-8, and single quotes. The NUL case passes its
    // length of 20, because otherwise the string would end after 17 characters as valid JSON.
    const std::string broken[] = {
        "{",
        levelFile({record(3)}).substr(1),
        "",
        levelFile({record(3)}) + "]",
        std::string("{\"LevelParam\":[]}\0{}", 20),
        "{\"LevelParam\":[], \"name\":\"\xFF\"}",
        "{'LevelParam':[]}",
    };
    for (const std::string& text : broken) {
        LogLines log;
        load(text);
        EXPECT_TRUE(log.has(kParseError)) << text;
        EXPECT_EQ(levels().size(), 2u) << text;
    }

    // Emptied first, so that the final check shows that a missing file adds no records.
    store()->reset();
    std::remove(dir_.file("LevelParam.json").c_str());
    LogLines log;
    store()->parseJsonFile(files_);
    EXPECT_TRUE(log.mentions("LevelParam.json is missing"));
    EXPECT_TRUE(levels().empty());
}

TEST_F(DataMangerTest, WithoutALevelArrayThereAreNoRecordsAndOneLineNamingTheFile) {
    const std::string deepObject = [] {
        std::string s;
        for (int i = 0; i < 200000; ++i) s += "{\"a\":";
        return s + "1" + std::string(200000, '}');
    }();
    const std::string deepList = std::string(200000, '[') + std::string(200000, ']');
    struct Case {
        std::string text;
        std::string line;
    };
    const Case cases[] = {
        {"{}", "LevelParam.json has no \"LevelParam\" list"},
        {"{\"levelparam\":[" + record(1) + "]}", "LevelParam.json has no \"LevelParam\" list"},
        {"{\"LevelParam\":5}", "LevelParam.json: \"LevelParam\" is a number, not a list"},
        {"{\"LevelParam\":" + record(1) + "}",
         "LevelParam.json: \"LevelParam\" is an object, not a list"},
        {"{\"LevelParam\":[]}", "LevelParam.json: the \"LevelParam\" list is empty"},
        {"[" + levelFile({record(1)}) + "]",
         "LevelParam.json holds a list, not an object with a \"LevelParam\" list"},
        {"\"LevelParam\"", "LevelParam.json holds a string, not an object"},
        // Nested far deeper than a recursive reader's stack would take.
        {deepObject, "LevelParam.json has no \"LevelParam\" list"},
        {deepList, "LevelParam.json holds a list, not an object"},
        {"{\"LevelParam\":" + deepList + "}",
         "LevelParam.json: 1 of 1 elements of \"LevelParam\" are not objects"},
    };
    for (const Case& c : cases) {
        LogLines log;
        load(c.text);
        // The deep texts run to over a million characters, so failure messages show just the first
        // 40.
        const std::string shown = c.text.substr(0, 40);
        EXPECT_TRUE(levels().empty()) << shown;
        ASSERT_EQ(log.lines().size(), 1u) << shown << "\n" << log.joined();
        EXPECT_NE(log.lines()[0].find(c.line), std::string::npos) << shown << "\n" << log.joined();
    }
    // The game still starts a level: every level plays a stand-in record.
    LogLines log;
    expectDrawableWeights(*store()->getLevelRecord(0));
}

TEST_F(DataMangerTest, AByteOrderMarkBeforeTheTextIsAccepted) {
    load("\xEF\xBB\xBF" + levelFile({record(5)}));
    ASSERT_EQ(levels().size(), 1u);
    EXPECT_EQ(levels()[0]->getLevelID(), 5);
}

TEST_F(DataMangerTest, LevelsFrom99OnPlayRecord99AndLevelIdsDoNotAddress) {
    // The first record has id 42 but sits at position 0. A lookup by id would return it for level
    // 42, whereas the test expects the record at position 42, whose id is 1042.
    std::vector<std::string> records{record(42)};
    for (int i = 1; i < 120; ++i) records.push_back(record(1000 + i));
    load(levelFile(records));
    ASSERT_EQ(levels().size(), 120u);
    struct Case {
        int levelIndex;
        size_t position;
    } cases[] = {{0, 0}, {5, 5}, {42, 42}, {98, 98}, {99, 99}, {100, 99}, {150, 99}, {-3, 0}};
    LogLines log;
    // Compares pointers, so the very record in the list must come back. Index 150 is held at
    // position 99 and -3 at position 0, both without a log line.
    for (const Case& c : cases)
        EXPECT_EQ(store()->getLevelRecord(c.levelIndex), levels()[c.position].get())
            << c.levelIndex;
    EXPECT_EQ(store()->getLevelRecord(0)->getLevelID(), 42);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(DataMangerTest, AShortOrEmptyListStillGivesEveryLevelARecord) {
    {
        LogLines log;
        // With no records at all the store supplies one with equal weights, logs that, and leaves
        // the list itself empty.
        LevelData* standIn = store()->getLevelRecord(0);
        ASSERT_NE(standIn, nullptr);
        EXPECT_EQ(weightsOf(*standIn), (Weights{1, 1, 1, 1, 1}));
        EXPECT_TRUE(log.mentions("no level records"));
        EXPECT_TRUE(levels().empty());
    }
    load(levelFile({record(1), record(2), record(3)}));
    LogLines log;
    EXPECT_EQ(store()->getLevelRecord(2), levels()[2].get());
    EXPECT_TRUE(log.lines().empty());
    // Level 10 falls back to the last of the three records. Unlike the cap at position 99, this is
    // logged, with the position that was asked for.
    EXPECT_EQ(store()->getLevelRecord(10), levels()[2].get());
    EXPECT_TRUE(log.mentions("no level record at position 10"));
}

TEST_F(DataMangerTest, ADamagedRecordKeepsItsPositionWithZeroInTheBadFields) {
    std::string damaged = record(1, {4, 3, 2, 1, 5});
    // The four edits give one field each a string, a number above the 32-bit limit of 2147483647,
    // no entry at all, and a fraction. The replaced lengths match the searched text exactly, so
    // the rest stays valid JSON.
    damaged.replace(damaged.find("\"ob2_max\":0"), 11, "\"ob2_max\":\"7\"");
    damaged.replace(damaged.find("\"levelId\":1"), 11, "\"levelId\":3000000000");
    damaged.replace(damaged.find("\"ob3_min\":0,"), 12, "");
    damaged.replace(damaged.find("\"color5_weight\":5"), 17, "\"color5_weight\":1.5");
    LogLines log;
    load(levelFile({damaged, record(2)}));
    ASSERT_EQ(levels().size(), 2u);
    const LevelData& r = *levels()[0];
    EXPECT_EQ(r.getLevelID(), 0);
    EXPECT_EQ(weightsOf(r), (Weights{4, 3, 2, 1, 0}));
    EXPECT_EQ(r.getBomb_Max(), 0);
    EXPECT_EQ(r.getSameColor_Min(), 0);
    for (const char* key : {"levelId", "ob2_max", "ob3_min", "color5_weight"})
        EXPECT_TRUE(log.mentions(std::string("\"") + key + "\"")) << key;
    // The damaged record was kept and not dropped, so the next one is still at position 1;
    // dropping it would shift every later level.
    EXPECT_EQ(levels()[1]->getLevelID(), 2);
}

TEST_F(DataMangerTest, WeightsOutsideTheLeadingSlotsAreRepaired) {
    // Positive weights move to the front in their order and negative ones count as 0, so
    // {3,0,2,0,0} loads as {3,2,0,0,0}. If nothing positive remains, all five become 1.
    struct Case {
        Weights file;
        Weights loaded;
    } cases[] = {
        {{5, 4, 3, 0, 0}, {5, 4, 3, 0, 0}},   {{1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}},
        {{3, 0, 2, 0, 0}, {3, 2, 0, 0, 0}},   {{0, 0, 0, 0, 7}, {7, 0, 0, 0, 0}},
        {{-2, 4, 0, 0, 0}, {4, 0, 0, 0, 0}},  {{0, 0, 0, 0, 0}, {1, 1, 1, 1, 1}},
        {{-1, -1, 0, 0, 0}, {1, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        store()->reset();
        LogLines log;
        load(levelFile({record(1, c.file)}));
        ASSERT_EQ(levels().size(), 1u);
        EXPECT_EQ(weightsOf(*levels()[0]), c.loaded);
        // The repair must be logged exactly when it changed something, so sound weights must load
        // silently.
        EXPECT_EQ(log.mentions("colour weights"), c.file != c.loaded);
    }
}

TEST_F(DataMangerTest, LoadsThroughTheProcessWideSearchFoldersAndSharesItsRecords) {
    // Two files of the same name with different ids: getting 7 shows that the search folder was
    // used and not the copy in the root.
    dir_.write("public/LevelParam.json", levelFile({record(7)}));
    dir_.write("LevelParam.json", levelFile({record(8)}));
    zv::FileUtils& files = zv::FileUtils::getInstance();
    const std::string savedRoot = files.getResourceRoot();
    const std::vector<std::string> savedPaths = files.getSearchPaths();
    files.setResourceRoot(dir_.path());
    files.setSearchPaths({"public"});
    store()->parseJsonFile();
    // The shared settings are restored before the first assertion, since a failing ASSERT leaves
    // the test at once and would skip the restoring.
    files.setResourceRoot(savedRoot);
    files.setSearchPaths(savedPaths);
    ASSERT_EQ(levels().size(), 1u);
    EXPECT_EQ(levels()[0]->getLevelID(), 7);

    // A board's copy of the list keeps the records alive on its own.
    std::vector<zv::RefPtr<LevelData>> copy = levels();
    store()->reset();
    // After the reset the copy is the sole holder, so a count above 1 would mean that a reference
    // was left behind.
    EXPECT_EQ(copy[0]->getReferenceCount(), 1u);
    EXPECT_EQ(copy[0]->getLevelID(), 7);
}

// Random and mutated bytes, and nesting far deeper than any stack frame budget, go through
// both JSON readers; neither may crash, and what the level loader keeps stays drawable.
TEST(JsonLoadersFuzz, EveryLoaderSurvivesAnyInput) {
    TempDir dir;
    zv::FileUtils files;
    files.setResourceRoot(dir.path());
    DataManger* store = DataManger::getInstance();
    int logLines = 0;
    zv::LogSink previous = zv::setLogSink([&](const std::string&) { ++logLines; });

    const std::string deep(20000, '[');
    const std::string deepArray = deep + std::string(20000, ']');
    std::string deepObject;
    for (int i = 0; i < 20000; ++i) deepObject += "{\"a\":";
    deepObject += "1" + std::string(20000, '}');

    // The closing loop picks entries 3 and 4 by position and derives their record ids as 1 and 2,
    // so new inputs belong at the end.
    std::vector<std::string> inputs = {
        deepArray,
        deepObject,
        deep,
        "{\"LevelParam\":[" + deepArray + "," + record(1) + "]}",
        "{\"LevelParam\":[" + deepObject + "," + record(2) + "]}",
        "{\"a\":" + deepArray + ",\"LevelParam\":" + deep,
    };
    const std::string seeds[] = {
        levelFile({record(1), "3", record(2, {0, 5, 0, 1, 0}), record(3, {-1, 0, 0, 0, 9})}),
        R"({"a":[1,"x",2],"i":4294967295,"s":"\u00e9\ud83d\ude00","o":[{"k":1,"k":"v"}],)"
        R"("b":true,"n":null,"f":-1.5e300})",
    };
    // A fixed seed makes each run produce the same inputs, so a failure can be repeated.
    std::mt19937 rng(20240611);
    auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
    const std::string alphabet = "{}[]\":,0123456789-+.eE \\u\xEF\xBB\xBF\x80\xFF\x00tfnl";
    for (int i = 0; i < 3000; ++i) {
        std::string s;
        // Every fifth input is up to 63 random bytes; the others are a seed text with one to four
        // edits.
        if (i % 5 == 0) {
            s.resize(pick(64));
            for (char& c : s) c = static_cast<char>(rng());
        } else {
            s = seeds[pick(2)];
            // The check for an empty string is needed because an edit can remove everything, and
            // pick(0) would divide by zero.
            for (int m = 1 + pick(4); m > 0 && !s.empty(); --m) {
                size_t at = pick(s.size());
                switch (pick(5)) {
                    case 0:
                        s[at] = alphabet[pick(alphabet.size())];
                        break;
                    case 1:
                        s.insert(at, 1, alphabet[pick(alphabet.size())]);
                        break;
                    case 2:
                        s.erase(at, 1 + pick(8));
                        break;
                    case 3:
                        s.insert(at, s.substr(pick(s.size()), pick(16)));
                        break;
                    default:
                        s.resize(at);
                        break;
                }
            }
        }
        inputs.push_back(s);
    }

    int parsedByHelper = 0;
    for (const std::string& text : inputs) {
        KxJsonManager json;
        std::string error;
        int code = json.setContent(text.c_str(), error);
        ASSERT_TRUE(code == KxJsonManager::kOk || code == KxJsonManager::kParseError);
        if (code == KxJsonManager::kParseError)
            ASSERT_FALSE(error.empty());
        else if (!text.empty())
            ++parsedByHelper;
        // The first four names occur in the second seed and LevelParam in the first. Each is read
        // as every type, even after a parse error, and a mismatch must come back as kWrongMember.
        for (const char* name : {"a", "i", "s", "o", "LevelParam"}) {
            int n;
            bool b;
            std::string str;
            std::vector<int> ints;
            std::vector<std::string> strs;
            std::vector<std::map<std::string, std::string>> objs;
            for (int r : {json.readInt(name, n), json.readBool(name, b), json.readString(name, str),
                          json.readIntArray(name, ints), json.readStringArray(name, strs),
                          json.readObjectArray(name, objs)})
                ASSERT_TRUE(r == KxJsonManager::kOk || r == KxJsonManager::kWrongMember);
        }

        store->reset();
        dir.write("LevelParam.json", text);
        store->parseJsonFile(files);
        for (const zv::RefPtr<LevelData>& r : store->getAreaLevelDatas()) expectDrawableWeights(*r);
        // Positions inside, at and beyond the cap of 99: even an input that yields no records must
        // leave every level with something to play.
        for (int level : {0, 1, 3, 99, 150}) ASSERT_NE(store->getLevelRecord(level), nullptr);
        // The weight checks do not end the test by themselves, so this stops at the first bad
        // input instead of repeating the failure for thousands.
        if (::testing::Test::HasFailure()) break;
    }

    // The deep inputs themselves: valid nesting parses, unclosed nesting is an error, and a
    // deep element does not disturb the record beside it.
    KxJsonManager json;
    std::string error;
    EXPECT_EQ(json.setContent(("{\"a\":" + deepArray + "}").c_str(), error), KxJsonManager::kOk);
    std::vector<int> ints;
    EXPECT_EQ(json.readIntArray("a", ints), KxJsonManager::kWrongMember);
    // The outer list has a single element, itself a list, so one entry is stored although the read
    // reports a wrong member.
    EXPECT_EQ(ints.size(), 1u);
    EXPECT_EQ(json.setContent(deep.c_str(), error), KxJsonManager::kParseError);
    // In input 3 the deep element is a list and is skipped, leaving one record with id 1. In input
    // 4 it is an object and counts, so the record with id 2 comes second.
    for (int k : {3, 4}) {
        store->reset();
        dir.write("LevelParam.json", inputs[k]);
        store->parseJsonFile(files);
        // A deep object is a record, though one without a single valid key.
        ASSERT_EQ(store->getAreaLevelDatas().size(), k == 3 ? 1u : 2u);
        EXPECT_EQ(store->getAreaLevelDatas().back()->getLevelID(), k - 2);
    }

    // The sink refers to the local counter, so the previous one must be back in place before this
    // function returns.
    store->reset();
    zv::setLogSink(std::move(previous));
    // The corpus must reach past the syntax check, or the readers were never exercised.
    EXPECT_GT(parsedByHelper, 100);
    EXPECT_GT(logLines, 0);
}

}  // namespace
