/*
 * Checks both sides of KxJsonManager: typed reads from a parsed text, and the building of a new
 * JSON text from written members. The fixture holds one manager, load() gives it text that must
 * parse, and the reads are judged by their return code and by what they leave in the output
 * variable. A failed scalar read leaves that variable alone, while a failed array read may keep
 * the elements before the wrong one. The last two tests fetch files through FileUtils, once passed
 * in and once the process-wide one.
 */
#include "data/KxJsonManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/FileUtils.h"
#include "platform/base/Log.h"
#include "support/TempDir.h"

namespace {

using ObjectList = std::vector<std::map<std::string, std::string>>;

// Collects the debug log for the lifetime of the object.
class LogLines {
public:
    LogLines() : previous_(zv::setLogSink([this](const std::string& s) { lines_.push_back(s); })) {}
    // Puts the earlier sink back, so a second collector in the same test starts without the first
    // one.
    ~LogLines() { zv::setLogSink(std::move(previous_)); }
    const std::vector<std::string>& lines() const { return lines_; }

private:
    std::vector<std::string> lines_;
    zv::LogSink previous_;
};

class KxJsonManagerTest : public ::testing::Test {
protected:
    // Loads text that must parse.
    void load(const char* text) {
        std::string error;
        // A failed ASSERT returns from load() only; the calling test goes on and its own checks
        // then run without the document.
        ASSERT_EQ(json_.setContent(text, error), KxJsonManager::kOk) << error;
    }
    KxJsonManager json_;
};

// Null and empty text are answered with kOk, and neither the error string nor the parsed document
// is touched.
TEST_F(KxJsonManagerTest, NullOrEmptyTextKeepsTheDocument) {
    load(R"({"a": 1})");
    std::string error = "untouched";
    EXPECT_EQ(json_.setContent(nullptr, error), KxJsonManager::kOk);
    EXPECT_EQ(json_.setContent("", error), KxJsonManager::kOk);
    EXPECT_EQ(error, "untouched");
    int a = 0;
    EXPECT_EQ(json_.readInt("a", a), KxJsonManager::kOk);
    EXPECT_EQ(a, 1);
}

// Messages are compared word for word. The byte C3 opens a two-byte UTF-8 sequence and 28 cannot
// continue it, hence the encoding error. Text of blanks only is an error, unlike the empty text
// above.
TEST_F(KxJsonManagerTest, BrokenTextGivesTheParserMessageAndForgetsTheOldDocument) {
    load(R"({"a": 1})");
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"{", "Missing a name for object member."},
        {R"({"a": 1} {})", "The document root must not be followed by other values."},
        {"{\"a\": \"\xC3\x28\"}", "Invalid encoding in string."},
        {"   ", "The document is empty."},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(json_.setContent(c.text, error), KxJsonManager::kParseError) << c.text;
        EXPECT_EQ(error, c.message) << c.text;
        // A member of the document before must not answer for the broken text.
        int a = 7;
        EXPECT_EQ(json_.readInt("a", a), KxJsonManager::kWrongMember);
        EXPECT_EQ(a, 7);
        // The broken text has dropped the document, so the next case needs a new one with a member
        // that can be forgotten.
        load(R"({"a": 1})");
    }
}

// The text sits in a buffer of exactly its size, so that a read past its terminating NUL is a
// heap overflow that the address sanitizer reports.
TEST_F(KxJsonManagerTest, TextEndingInsideAUtf8SequenceIsReadToItsEndOnly) {
    // Each text stops short of the bytes its last lead byte calls for: E2 82 lacks one, F0 9F
    // lacks two and C3 lacks one. The decoder must take the NUL as the end and not as a byte to
    // step over.
    for (const char* text : {"\"\xE2\x82", "{\"a\": \"\xF0\x9F", "\xC3", "[\"\xE2"}) {
        SCOPED_TRACE(text);
        size_t n = std::strlen(text);
        std::unique_ptr<char[]> exact(new char[n + 1]);
        std::memcpy(exact.get(), text, n + 1);
        std::string error;
        EXPECT_EQ(json_.setContent(exact.get(), error), KxJsonManager::kParseError);
        EXPECT_FALSE(error.empty());
    }
}

TEST_F(KxJsonManagerTest, ScalarReadsCheckTheType) {
    load(R"({"i": 5, "neg": -7, "max": 2147483647, "u": 4294967295, "u31": 2147483648,
             "i64": 4294967296, "f": 1.0, "s": "t\u0000x", "b": false, "n": null, "o": {},
             "dup": 1, "dup": 2})");
    // Code 0 is kOk and 2 is kWrongMember, where the 99 set before the read must survive. Values
    // that fit 32 unsigned bits are accepted and wrap, so 4294967295 reads as -1 and 2147483648 as
    // INT32_MIN, but 4294967296 is refused. 1.0 is no integer here, and a repeated name gives its
    // first value.
    struct IntCase {
        const char* name;
        int code;
        int value;
    } ints[] = {
        {"i", 0, 5},           {"neg", 0, -7}, {"max", 0, 2147483647}, {"u", 0, -1},
        {"u31", 0, INT32_MIN}, {"dup", 0, 1},  {"i64", 2, 99},         {"f", 2, 99},
        {"s", 2, 99},          {"b", 2, 99},   {"n", 2, 99},           {"absent", 2, 99},
    };
    for (const IntCase& c : ints) {
        int v = 99;
        EXPECT_EQ(json_.readInt(c.name, v), c.code) << c.name;
        EXPECT_EQ(v, c.value) << c.name;
    }

    bool b = true;
    EXPECT_EQ(json_.readBool("b", b), KxJsonManager::kOk);
    EXPECT_FALSE(b);
    for (const char* name : {"i", "s", "n", "absent"}) {
        b = true;
        EXPECT_EQ(json_.readBool(name, b), KxJsonManager::kWrongMember) << name;
        EXPECT_TRUE(b);
    }

    std::string s;
    EXPECT_EQ(json_.readString("s", s), KxJsonManager::kOk);
    // The length 3 keeps the NUL in the middle; a value copied as a C string would end after the
    // t.
    EXPECT_EQ(s, std::string("t\0x", 3));
    for (const char* name : {"i", "b", "o", "absent"}) {
        s = "kept";
        EXPECT_EQ(json_.readString(name, s), KxJsonManager::kWrongMember) << name;
        EXPECT_EQ(s, "kept");
    }
}

// The texts parse, but the object inside the array is not searched for the name, and the output
// keeps its old content.
TEST_F(KxJsonManagerTest, ARootThatIsNoObjectHasNoMembers) {
    for (const char* text : {R"([{"a": 1}])", "1", R"("a")"}) {
        load(text);
        int a = 0;
        EXPECT_EQ(json_.readInt("a", a), KxJsonManager::kWrongMember) << text;
        std::vector<int> list{4};
        EXPECT_EQ(json_.readIntArray("a", list), KxJsonManager::kWrongMember) << text;
        EXPECT_EQ(list, std::vector<int>{4});
    }
}

TEST_F(KxJsonManagerTest, ArraysStopAtTheFirstWrongElement) {
    load(R"({"mixed": [1, "x", 2], "ints": [3, -4, 4294967295], "strs": ["p", "q"],
             "strmix": ["p", 1, "q"], "empty": [], "num": 3})");
    // A list that held more must not keep stale values behind the first wrong element.
    std::vector<int> ints(5, 9);
    // The list takes the size of the array, 3, and filling stops at "x". The 2 behind it is not
    // read although it is an integer, so the last two slots are 0.
    EXPECT_EQ(json_.readIntArray("mixed", ints), KxJsonManager::kWrongMember);
    EXPECT_EQ(ints, (std::vector<int>{1, 0, 0}));
    EXPECT_EQ(json_.readIntArray("ints", ints), KxJsonManager::kOk);
    EXPECT_EQ(ints, (std::vector<int>{3, -4, -1}));
    // An empty array is a success that clears the list, while a member that is no array, or is
    // absent, leaves the list as it was.
    EXPECT_EQ(json_.readIntArray("empty", ints), KxJsonManager::kOk);
    EXPECT_TRUE(ints.empty());
    ints = {8};
    EXPECT_EQ(json_.readIntArray("num", ints), KxJsonManager::kWrongMember);
    EXPECT_EQ(json_.readIntArray("absent", ints), KxJsonManager::kWrongMember);
    EXPECT_EQ(ints, std::vector<int>{8});

    std::vector<std::string> strs(4, "old");
    EXPECT_EQ(json_.readStringArray("strmix", strs), KxJsonManager::kWrongMember);
    EXPECT_EQ(strs, (std::vector<std::string>{"p", "", ""}));
    EXPECT_EQ(json_.readStringArray("strs", strs), KxJsonManager::kOk);
    EXPECT_EQ(strs, (std::vector<std::string>{"p", "q"}));
    EXPECT_EQ(json_.readStringArray("num", strs), KxJsonManager::kWrongMember);
    EXPECT_EQ(strs, (std::vector<std::string>{"p", "q"}));
}

// Integers are kept as decimal text, so 4294967296 comes through whole although readInt refuses
// it. Booleans, fractions and arrays are left out without an error.
TEST_F(KxJsonManagerTest, ObjectArraysKeepIntegersAndStringsAndTheFirstOfARepeatedName) {
    load(R"({"objs": [{"a": 1, "b": "x", "c": true, "d": 1.5, "e": [], "a": 2, "f": -3,
                       "g": 4294967296},
                      {}],
             "broken": [{"a": "y"}, 5, {"a": "z"}], "num": 3})");
    ObjectList list;
    EXPECT_EQ(json_.readObjectArray("objs", list), KxJsonManager::kOk);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], (std::map<std::string, std::string>{
                           {"a", "1"}, {"b", "x"}, {"f", "-3"}, {"g", "4294967296"}}));
    EXPECT_TRUE(list[1].empty());

    list.assign(4, {{"stale", "1"}});
    // Sized to three entries, then stopped at the 5: the first object is kept, and {"a": "z"}
    // behind the wrong element stays an empty map.
    EXPECT_EQ(json_.readObjectArray("broken", list), KxJsonManager::kWrongMember);
    EXPECT_EQ(list, (ObjectList{{{"a", "y"}}, {}, {}}));

    const ObjectList before{{{"k", "v"}}};
    list = before;
    EXPECT_EQ(json_.readObjectArray("num", list), KxJsonManager::kWrongMember);
    EXPECT_EQ(json_.readObjectArray("absent", list), KxJsonManager::kWrongMember);
    EXPECT_EQ(list, before);
}

// Members appear in the order of the write calls, and writing a name again adds a second member
// instead of replacing the first. Quotes, backslashes and line feeds are escaped, while the UTF-8
// bytes C3 A9 go out unchanged.
TEST_F(KxJsonManagerTest, WritesCompactTextWithRepeatedNames) {
    std::string text = "a\"b\\c\n";
    json_.writeInt("i", -3);
    json_.writeInt("i", 1);
    json_.writeBool("b", true);
    json_.writeString("s", text);
    text = "changed";  // the written text is a copy
    json_.writeStringArray("sa", {"p", ""});
    json_.writeIntArray("ia", {1, 2147483647});
    json_.writeIntArray("none", {});
    json_.writeString("u", "\xC3\xA9");
    EXPECT_EQ(json_.getContent(),
              R"({"i":-3,"i":1,"b":true,"s":"a\"b\\c\n","sa":["p",""],"ia":[1,2147483647],)"
              R"("none":[],"u":")"
              "\xC3\xA9\"}");
}

TEST_F(KxJsonManagerTest, ReadAndWriteSidesStayApart) {
    EXPECT_EQ(json_.getContent(), "{}");
    load(R"({"r": 1})");
    json_.writeInt("w", 2);
    EXPECT_EQ(json_.getContent(), R"({"w":2})");
    int v = 0;
    EXPECT_EQ(json_.readInt("w", v), KxJsonManager::kWrongMember);
    EXPECT_EQ(json_.readInt("r", v), KxJsonManager::kOk);
    EXPECT_EQ(v, 1);
}

// The traversal covers the written members. writeIntArray logs each element during the call, so
// its two lines come before the traversal, while writeStringArray logs nothing. An array prints
// its size ahead of its elements.
TEST_F(KxJsonManagerTest, LogsWrittenIntArraysAndTraversal) {
    {
        LogLines log;
        json_.traverseJson();
        EXPECT_EQ(log.lines(), std::vector<std::string>{"jsonparse===empty json"});
    }
    LogLines log;
    json_.writeInt("n", 7);
    json_.writeString("s", "hi");
    json_.writeBool("f", false);
    json_.writeIntArray("ia", {4, -5});
    json_.writeStringArray("sa", {"x"});
    json_.traverseJson();
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "json writeIntArray===name=ia value=4",
                               "json writeIntArray===name=ia value=-5",
                               "jsonparse===index:0",
                               "jsonparse===name:n",
                               "jsonparse===7",
                               "jsonparse===index:1",
                               "jsonparse===name:s",
                               "jsonparse===hi",
                               "jsonparse===index:2",
                               "jsonparse===name:f",
                               "jsonparse===false",
                               "jsonparse===index:3",
                               "jsonparse===name:ia",
                               "jsonparse===array:2",
                               "jsonparse===4",
                               "jsonparse===-5",
                               "jsonparse===index:4",
                               "jsonparse===name:sa",
                               "jsonparse===array:1",
                               "jsonparse===x",
                           }));
}

TEST(KxJsonManagerFile, ReadsWholeFilesThroughTheSearchFolders) {
    TempDir dir;
    // The length 11 keeps the NUL and the FF behind the line ending, so the comparison shows that
    // the file is returned byte for byte, without parsing or newline conversion.
    const std::string bytes("{\"a\":1}\r\n\0\xff", 11);
    dir.write("public/data.json", bytes);
    dir.write("data.json", "root copy");
    zv::FileUtils files;
    files.setResourceRoot(dir.path());
    files.setSearchPaths({"public"});

    std::string content = "old";
    EXPECT_EQ(KxJsonManager::getJsonFileStr(files, "data.json", content), KxJsonManager::kFileRead);
    EXPECT_EQ(content, bytes);

    content = "old";
    EXPECT_EQ(KxJsonManager::getJsonFileStr(files, "missing.json", content),
              KxJsonManager::kFileMissing);
    EXPECT_EQ(content, "old");
}

TEST(KxJsonManagerFile, TheProcessWideLookupIsTheDefault) {
    TempDir dir;
    dir.write("x.json", "[]");
    zv::FileUtils& files = zv::FileUtils::getInstance();
    const std::string savedRoot = files.getResourceRoot();
    const std::vector<std::string> savedPaths = files.getSearchPaths();
    files.setResourceRoot(dir.path());
    files.setSearchPaths({});
    std::string content;
    EXPECT_EQ(KxJsonManager::getJsonFileStr("x.json", content), KxJsonManager::kFileRead);
    EXPECT_EQ(content, "[]");
    // The checks above are EXPECTs, which do not return from the test, so the process-wide
    // settings are put back even when one fails.
    files.setResourceRoot(savedRoot);
    files.setSearchPaths(savedPaths);
}

}  // namespace
