// The built resources hold everything the game names, in the shapes the game cuts them into.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "data/ResourceUtil.h"
#include "platform/base/RapidJson.h"
#include "platform/base/FileUtils.h"

namespace {

// Checks the built resources against lists of names written into the tests: sprite-sheet frames,
// picture files, bitmap fonts, layouts and sounds. The base fixture points the shared file lookup
// at the built resources once per suite, parses the indexed sheets into static storage, and puts
// the lookup's old settings back at the end. Pictures are measured from their PNG headers alone,
// layouts are walked as JSON trees from their root, and sounds are decoded to float samples
// through SDL_mixer on a dummy device. The layout and sound fixtures derive from the base one, so
// its setup runs again for their suites.
struct Rect {
    // In texture pixels, with the right and bottom edges exclusive: x 0 with w 65 covers columns 0
    // to 64.
    int x = 0, y = 0, w = 0, h = 0;
};

// Filled in two steps: loadSheet() sets what the plist and its texture tell, then SetUpTestSuite()
// adds the two values that come from the sheet index. Keeping both pictures lets a test compare
// what the index says with what the sheet says.
struct Sheet {
    std::string screen;         // as the sheet index lists it
    std::string listedPicture;  // the index's picture, full path
    std::string plist;
    std::string texture;  // full path, as the sheet names it
    // Read from the texture's PNG header, not from the plist. They stay 0 when loading stops early
    // or the texture is not a PNG.
    int width = 0, height = 0;
    // Keyed by the exact name in the plist, spaces included.
    std::map<std::string, Rect> frames;
};

// Width and height from a PNG's header; false when the file is not a PNG.
bool pngSize(const std::string& path, int* w, int* h) {
    // Leaves *w and *h untouched on failure, so callers set them to 0 first. The first 24 bytes
    // are enough: 8 of signature, 8 of chunk length and type, then width at offset 16 and height
    // at 20, both big-endian. The bytes 0, 0, 1, 4 give 1 * 256 + 4 = 260.
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    unsigned char head[24];
    size_t n = std::fread(head, 1, sizeof head, f);
    // Closed before the checks, so that the early return below leaks no handle.
    std::fclose(f);
    static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // The length is tested first: after a short read the rest of head is uninitialised and must
    // not be compared or decoded.
    if (n != sizeof head || !std::equal(sig, sig + 8, head)) return false;
    *w = (head[16] << 24) | (head[17] << 16) | (head[18] << 8) | head[19];
    *h = (head[20] << 24) | (head[21] << 16) | (head[22] << 8) | head[23];
    return true;
}

// "{{x,y},{w,h}}", "{w,h}" and "{x,y}" as the sprite-sheet format writes them.
std::vector<int> numbersIn(const std::string& s) {
    // Collects digit runs and ignores the punctuation, so nesting is lost and callers check the
    // count: "{{2,70},{65,65}}" gives 2, 70, 65, 65. It reads whole numbers only; "1.5" would come
    // out as 1 and 5.
    std::vector<int> out;
    std::string digits;
    // The added comma ends a number that stands last in the string; without it "12" would yield
    // nothing.
    for (char c : s + ",") {
        if (c == '-' || (c >= '0' && c <= '9')) {
            digits += c;
        } else if (!digits.empty()) {
            out.push_back(std::stoi(digits));
            digits.clear();
        }
    }
    return out;
}

// The <dict> value following <key>name</key> in a plist dictionary, or null.
const tinyxml2::XMLElement* valueOf(const tinyxml2::XMLElement* dict, const std::string& key) {
    // A plist dictionary is a flat row of siblings, key then value, so the value is whatever
    // element follows the matching key, of any type. Only direct children are searched, which
    // keeps a key inside a nested dictionary from matching. The first of two equal keys wins.
    for (const tinyxml2::XMLElement* k = dict->FirstChildElement("key"); k;
         k = k->NextSiblingElement("key"))
        if (k->GetText() && key == k->GetText()) return k->NextSiblingElement();
    return nullptr;
}

// The state is static because gtest builds a new fixture object for each test, while the sheets
// need parsing only once per suite.
class ResourcesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        zv::FileUtils& files = zv::FileUtils::getInstance();
        // The file lookup is a singleton shared with the other tests in the process, so its
        // settings are saved before the first change.
        savedRoot_ = files.getResourceRoot();
        savedPaths_ = files.getSearchPaths();
        // Old search folders go first, or a name could be found in them instead of in the built
        // resources. The root is set before initLocal() and the sheet index are used, since both
        // should work on that root.
        files.setSearchPaths({});
        files.setResourceRoot(ZELVORA_DEFAULT_RESOURCES);
        ResourceUtil::initLocal();
        // The derived fixtures inherit this function and the same static vector, so it runs once
        // per suite. Without the clear, a second suite would hold 8 sheets instead of 4.
        sheets_.clear();
        for (const ResourceUtil::Sheet& listed : ResourceUtil::sheets()) {
            sheets_.push_back(loadSheet(listed.plist));
            // Set after loadSheet(), which returns a fresh Sheet without these two. They are
            // filled even when loading failed, so sheets_ keeps the index's order and length.
            sheets_.back().screen = listed.screen;
            sheets_.back().listedPicture = file(listed.picture);
        }
    }
    static void TearDownTestSuite() {
        zv::FileUtils& files = zv::FileUtils::getInstance();
        files.setResourceRoot(savedRoot_);
        files.setSearchPaths(savedPaths_);
    }

    // Problems are recorded with ADD_FAILURE and EXPECT because gtest's ASSERT macros need a
    // function returning void. After an early return the sheet has no frames and a width of 0,
    // which later tests notice.
    static Sheet loadSheet(const std::string& name) {
        Sheet sheet;
        sheet.plist = zv::FileUtils::getInstance().fullPathForFilename(name);
        if (sheet.plist.empty()) {
            ADD_FAILURE() << "sprite sheet " << name << " is missing";
            return sheet;
        }
        tinyxml2::XMLDocument doc;
        if (doc.LoadFile(sheet.plist.c_str()) != tinyxml2::XML_SUCCESS) {
            ADD_FAILURE() << name << " is not valid XML: " << doc.ErrorStr();
            return sheet;
        }
        const tinyxml2::XMLElement* root =
            doc.FirstChildElement("plist")->FirstChildElement("dict");
        const tinyxml2::XMLElement* frames = valueOf(root, "frames");
        const tinyxml2::XMLElement* meta = valueOf(root, "metadata");
        if (!frames || !meta) {
            ADD_FAILURE() << name << " lacks frames or metadata";
            return sheet;
        }
        const tinyxml2::XMLElement* format = valueOf(meta, "format");
        EXPECT_TRUE(format && format->GetText() && std::string(format->GetText()) == "2") << name;
        const tinyxml2::XMLElement* texture = valueOf(meta, "textureFileName");
        // The texture is taken from the plist's own folder, not through the search folders. For
        // "a/b/menu.plist" the folder is "a/b/"; with no slash, npos + 1 wraps to 0 and the folder
        // is empty.
        std::string folder = sheet.plist.substr(0, sheet.plist.find_last_of('/') + 1);
        sheet.texture = folder + (texture && texture->GetText() ? texture->GetText() : "");
        // This call also fills width and height, which the comparison with the metadata below
        // relies on.
        EXPECT_TRUE(pngSize(sheet.texture, &sheet.width, &sheet.height))
            << name << ": its texture " << sheet.texture << " is not a PNG";
        std::vector<int> size = numbersIn(valueOf(meta, "size")->GetText());
        // Frame rectangles were laid out for the size in the metadata; if the real picture
        // differs, they would cut out the wrong pixels.
        EXPECT_EQ(size, (std::vector<int>{sheet.width, sheet.height})) << name;
        for (const tinyxml2::XMLElement* k = frames->FirstChildElement("key"); k;
             k = k->NextSiblingElement("key")) {
            // Frame names are the keys here and each one's dictionary is the next dict sibling.
            const tinyxml2::XMLElement* d = k->NextSiblingElement("dict");
            std::string frameName = k->GetText() ? k->GetText() : "";
            std::vector<int> r = numbersIn(valueOf(d, "frame")->GetText());
            EXPECT_EQ(r.size(), 4u) << frameName;
            // Plist booleans are empty elements, <true/> or <false/>, so the element's name
            // carries the value and there is no text to read. Rect has no field for rotation, so a
            // rotated frame's width and height would be misread.
            EXPECT_STREQ(valueOf(d, "rotated")->Name(), "false") << frameName;
            for (const char* key : {"offset", "sourceColorRect", "sourceSize"})
                EXPECT_NE(valueOf(d, key), nullptr) << frameName << " lacks " << key;
            // The count check above does not stop the function, so this guard keeps r[3] in range.
            // A malformed frame is left out and then counts as missing in the lookups by name.
            if (r.size() == 4) sheet.frames[frameName] = {r[0], r[1], r[2], r[3]};
        }
        return sheet;
    }

    // The pointer refers into sheets_ and holds until the next suite's setup clears it. Sheets are
    // searched in index order and the first match wins; null means no sheet has the name.
    static const Rect* frame(const std::string& name) {
        for (const Sheet& s : sheets_) {
            auto it = s.frames.find(name);
            if (it != s.frames.end()) return &it->second;
        }
        return nullptr;
    }
    static std::string file(const std::string& name) {
        return zv::FileUtils::getInstance().fullPathForFilename(name);
    }
    // The size of a picture file or, failing that, of a frame; false when neither exists.
    static bool sizeOf(const std::string& name, int* w, int* h) {
        // A file takes precedence over a frame of the same name. If the file exists but is not a
        // PNG the answer is false, with no second try among the frames.
        std::string path = file(name);
        if (!path.empty()) return pngSize(path, w, h);
        if (const Rect* r = frame(name)) {
            *w = r->w;
            *h = r->h;
            return true;
        }
        return false;
    }

    // Shared with the derived fixtures and rebuilt at the start of each suite.
    static std::vector<Sheet> sheets_;
    // The lookup's settings from before the suite, restored by TearDownTestSuite().
    static std::string savedRoot_;
    static std::vector<std::string> savedPaths_;
};

std::vector<Sheet> ResourcesTest::sheets_;
std::string ResourcesTest::savedRoot_;
std::vector<std::string> ResourcesTest::savedPaths_;

// Names the game shows as sprite-sheet frames.
const char* const kFrames[] = {
    "star_green.png",
    "star_red.png",
    "star_yellow.png",
    "star_purple.png",
    "star_blue.png",
    "ice.png",
    "row_missile.png",
    "col_missile.png",
    "bomb_missile.png",
    "light.png",
    "colorful_bg_l.png",
    "colorful_bg_m.png",
    "colorful_bg_r.png",
    "star_bomb_s.png",
    "changecolor.png",
    "cross.png",
    "samecolorcolor.png",
    "label_level.png",
    "target_score.png",
    "label_beat.png",
    "label_morethan.png",
    "percent.png",
    "label_left.png",
    "label_reward.png",
    "nice.png",
    "great.png",
    "beautiful.png",
    "btn_sign.png",
    "menu_luck.png",
    "menu_newgame.png",
    "menu_resume_normal.png",
    "menu_set.png",
    "label_goal.png",
    "goal.png",
    " diamond.png",
    "best_score.png",
    "over_reward.png",
    "gold_small.png",
    "menu_home.png",
    "menu_pause_normal.png",
    "menu_pause_press.png",
    "menu_restart_normal.png",
    "menu_music_on_normal.png",
    "menu_music_off_normal.png",
    "blood_bar.png",
    "blood.png",
    "2.png",
};

// Names the game loads as picture files (textures, strips, backgrounds, particle pictures).
const char* const kPictures[] = {
    "bg_mainscene.png",
    "bg_star_phone.png",
    "bg_star_pad.png",
    "top_bg.png",
    "bg_reward.png",
    "shine.png",
    "bg_menuscene_phone.png",
    "bg_menuscene_pad.png",
    "logo.png",
    "bg_overscene.png",
    "gameover_logo.png",
    "over_panel.png",
    "bg_pause.png",
    "exitTip.png",
    "newgameTip.png",
    "ice.png",
    "bomb_green.png",
    "bomb_red.png",
    "bomb_yellow.png",
    "bomb_purple.png",
    "bomb_blue.png",
    "particle_star.png",
    "menu_resume.png",
};

// Names a screen may take either way; they are shipped both as frames and as files.
const char* const kEither[] = {
    "icon_bullet.png",
    "guide_miss.png",
    "guide_missile.png",
    "guide_bomb.png",
    "guide_use.png",
    "row_left.png",
    "row_right.png",
    "col_up.png",
    "col_down.png",
    "star_bomb.png",
    "bg_tool.png",
    "bg_bomb_num.png",
    "luck_videl.png",
    "luck_bomb.png",
    "luck_cross.png",
    "luck_gold_m.png",
    "luck_changcolor.png",
    "luck_gold_s.png",
    "luck_tools.png",
    "luck_diamond.png",
    "luck_light.png",
    "X1.png",
    "X100.png",
    "X1000.png",
    "instruction.png",
    "add.png",
    "menu_resume.png",
    "ok.png",
    "cancel.png",
    "newgame_ok.png",
    "particle_star.png",
};

TEST_F(ResourcesTest, EveryFrameTheGameNamesIsInASheet) {
    // The quotes in the message make a leading space visible, as in " diamond.png".
    for (const char* name : kFrames) EXPECT_NE(frame(name), nullptr) << '"' << name << '"';
}

// A frame in two sheets would be drawn from whichever was loaded last, and a screen would decode
// another screen's sheet for it.
TEST_F(ResourcesTest, TheSheetIndexListsEachScreensSheetOnceTheMenusFirstAndNoFrameTwice) {
    // Must stop the test on a mismatch: the loop indexes screens[], which has exactly four
    // entries.
    ASSERT_EQ(sheets_.size(), 4u);
    const char* const screens[] = {"menu", "game", "panels", "boss"};
    // Declared outside the loop so that names are compared across all the sheets.
    std::map<std::string, std::string> sheetOf;
    for (size_t k = 0; k < sheets_.size(); ++k) {
        const Sheet& s = sheets_[k];
        SCOPED_TRACE(s.plist);
        EXPECT_EQ(s.screen, screens[k]);
        // One path comes from the file lookup and the other from the plist's folder. They are
        // compared as strings, so both must be spelled alike, not merely reach the same file.
        EXPECT_EQ(s.listedPicture, s.texture) << "the index names another picture than the sheet";
        EXPECT_FALSE(s.frames.empty());
        for (const auto& [name, r] : s.frames) {
            // emplace() leaves an existing entry alone, so on a repeat added is false and
            // it->second still names the sheet that had the frame first.
            auto [it, added] = sheetOf.emplace(name, s.plist);
            EXPECT_TRUE(added) << '"' << name << "\" is in " << it->second << " too";
        }
    }
}

TEST_F(ResourcesTest, EveryPictureTheGameNamesIsAFileFoundThroughTheSearchFolders) {
    for (const char* name : kPictures) {
        int w = 0, h = 0;
        EXPECT_TRUE(pngSize(file(name), &w, &h)) << '"' << name << '"';
    }
    // Stricter than sizeOf(), which accepts either form: these names must exist as a frame and as
    // a file.
    for (const char* name : kEither) {
        int w = 0, h = 0;
        EXPECT_NE(frame(name), nullptr) << '"' << name << "\" as a frame";
        EXPECT_TRUE(pngSize(file(name), &w, &h)) << '"' << name << "\" as a file";
    }
}

TEST_F(ResourcesTest, SheetFramesLieInsideTheirTextureWithoutOverlapping) {
    size_t frames = 0;
    for (const Sheet& s : sheets_) {
        // A sheet whose texture could not be read has width 0; stopping here avoids a failure for
        // each of its frames.
        ASSERT_GT(s.width, 0) << s.plist;
        for (const auto& [name, r] : s.frames) {
            EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.w > 0 && r.h > 0 && r.x + r.w <= s.width &&
                        r.y + r.h <= s.height)
                << name << " lies outside " << s.texture;
            for (const auto& [other, q] : s.frames) {
                // Compares each pair once and no frame with itself: only names sorting before this
                // one go on to the test.
                if (other >= name) continue;
                // Two rectangles overlap when they do so on both axes. The comparisons are strict,
                // so touching edges are allowed: with x 0, w 65 beside x 65, the test 65 < 0 + 65
                // is false.
                EXPECT_FALSE(r.x < q.x + q.w && q.x < r.x + r.w && r.y < q.y + q.h &&
                             q.y < r.y + r.h)
                    << name << " overlaps " << other;
            }
        }
        frames += s.frames.size();
    }
    // Keeps the test from passing on nothing: with an empty index or empty sheets the loops above
    // would check no frame at all.
    EXPECT_GT(frames, 100u);
}

TEST_F(ResourcesTest, FramesWithALeadingSpaceKeepIt) {
    // The diamond icon's frame name starts with a space; an XML reader that trims would lose it.
    EXPECT_NE(frame(" diamond.png"), nullptr);
    // The trimmed name must be absent too; finding it would mean the space was lost in the sheet
    // or in the reading of it.
    EXPECT_EQ(frame("diamond.png"), nullptr);
}

TEST_F(ResourcesTest, StarsAndTheirOverlaysAreOneCellOnPhones) {
    for (const char* name :
         {"star_green.png", "star_red.png", "star_yellow.png", "star_purple.png", "star_blue.png",
          "ice.png", "row_missile.png", "col_missile.png", "bomb_missile.png"}) {
        const Rect* r = frame(name);
        // Stops before r is dereferenced below.
        ASSERT_NE(r, nullptr) << name;
        EXPECT_EQ(r->w, 65) << name;
        EXPECT_EQ(r->h, 65) << name;
    }
}

TEST_F(ResourcesTest, StripsCutIntoTheirSliceCounts) {
    // Picture name and the number of equal slices side by side in it. A strip redrawn with another
    // number of frames needs its count changed here.
    const std::pair<const char*, int> strips[] = {
        {"ani_bomb2.png", 8},       {"ani_chuizi.png", 9},     {"ani_row.png", 5},
        {"ani_row2.png", 5},        {"ani_col.png", 5},        {"ani_col_2.png", 5},
        {"ani_samecolor.png", 13},  {"ani_toolcreate.png", 8}, {"ani_ice2.png", 8},
        {"ani_chense1.png", 9},     {"ani_chense2.png", 9},    {"ani_chense3.png", 9},
        {"ani_chense_fire.png", 9}, {"ani_bossbomb.png", 5},   {"shouzhi.png", 2},
        {"ani_green.png", 6},       {"ani_red.png", 6},        {"ani_yellow.png", 6},
        {"ani_purple.png", 6},      {"ani_blue.png", 6},
    };
    for (const auto& [name, slices] : strips) {
        int w = 0, h = 0;
        ASSERT_TRUE(pngSize(file(name), &w, &h)) << name;
        // A remainder would shift the cuts: 325 pixels in 5 slices are 65 each, while 327 would
        // leave 2 over.
        EXPECT_EQ(w % slices, 0) << name << " is " << w << " wide, not " << slices << " slices";
        // Needed beside the remainder check, since a width of 0 divides evenly by any count.
        EXPECT_GT(w / slices, 0) << name;
    }
    // The game cuts the rising spark with the bursts' frame size, so all four match.
    int bw = 0, bh = 0;
    ASSERT_TRUE(pngSize(file("ani_chense1.png"), &bw, &bh));
    for (const char* name : {"ani_chense2.png", "ani_chense3.png", "ani_chense_fire.png"}) {
        int w = 0, h = 0;
        ASSERT_TRUE(pngSize(file(name), &w, &h)) << name;
        // Comparing pairs checks width and height together and prints both on failure.
        EXPECT_EQ(std::make_pair(w, h), std::make_pair(bw, bh)) << name;
    }
}

TEST_F(ResourcesTest, BitmapFontsHoldEveryGlyphFromTheirFirst) {
    // One row of equal cells: w and h are the size of one cell, and first is the character in the
    // leftmost.
    struct Font {
        const char* name;
        int w, h;
        char first;
    };
    const Font fonts[] = {
        {"number_3.png", 18, 25, '0'},          {"number_3_halo.png", 18, 25, '0'},
        {"number_green.png", 30, 34, '.'},      {"number_yellow.png", 42, 48, '.'},
        {"number_beat.png", 29, 34, '.'},       {"number_percent.png", 20, 24, '.'},
        {"number_reward.png", 33, 42, '.'},     {"number_white.png", 15, 17, '.'},
        {"number_overreward.png", 30, 38, '.'}, {"number_getscore.png", 30, 33, '.'},
    };
    for (const Font& f : fonts) {
        // From the first glyph to '9' in character order: ". / 0 ... 9" or "0 ... 9".
        int glyphs = '9' - f.first + 1;
        int w = 0, h = 0;
        // sizeOf() is used because a font strip may be a file of its own or a frame in a sheet.
        ASSERT_TRUE(sizeOf(f.name, &w, &h)) << f.name;
        // The strip has no cell to spare. For number_white.png, '.' to '9' is 57 - 46 + 1 = 12
        // glyphs, so 12 * 15 = 180 pixels; number_3.png starts at '0' and needs 10 * 18 = 180.
        EXPECT_EQ(w, f.w * glyphs) << f.name;
        EXPECT_EQ(h, f.h) << f.name;
    }
}

TEST_F(ResourcesTest, SpriteSheetsStayWithinTheTextureBudget) {
    long bytes = 0;
    for (const Sheet& s : sheets_) {
        // Limits the longer side, so neither width nor height may pass 4096.
        EXPECT_LE(std::max(s.width, s.height), 4096) << s.texture;
        FILE* f = std::fopen(s.texture.c_str(), "rb");
        ASSERT_NE(f, nullptr);
        // Seeking to the end makes ftell() return the file's length. The sum is therefore of
        // compressed PNG bytes on disk, not of the memory the decoded textures take.
        std::fseek(f, 0, SEEK_END);
        bytes += std::ftell(f);
        std::fclose(f);
    }
    // The limit is for all the sheets together: 8 * 1024 * 1024 = 8388608 bytes.
    EXPECT_LT(bytes, 8L * 1024 * 1024);
}

TEST_F(ResourcesTest, BossParticlesNameAPictureThatShipsBesideThem) {
    std::string path = file("bossBomb.plist");
    ASSERT_FALSE(path.empty());
    tinyxml2::XMLDocument doc;
    ASSERT_EQ(doc.LoadFile(path.c_str()), tinyxml2::XML_SUCCESS);
    const tinyxml2::XMLElement* dict = doc.FirstChildElement("plist")->FirstChildElement("dict");
    // Only the presence of these keys is checked here, not their values.
    for (const char* key :
         {"maxParticles", "duration", "emitterType", "particleLifespan", "angle", "angleVariance",
          "speed", "gravityx", "gravityy", "startParticleSize", "finishParticleSize",
          "startColorRed", "startColorAlpha", "finishColorAlpha", "blendFuncSource",
          "blendFuncDestination", "maxRadius", "minRadius", "rotatePerSecond"})
        EXPECT_NE(valueOf(dict, key), nullptr) << key;
    const tinyxml2::XMLElement* texture = valueOf(dict, "textureFileName");
    ASSERT_NE(texture, nullptr);
    ASSERT_STREQ(texture->GetText(), "particle_star.png");
    // Builds the path from the plist's own folder, so a picture of that name found elsewhere
    // through the search folders does not count.
    std::string folder = path.substr(0, path.find_last_of('/') + 1);
    int w = 0, h = 0;
    EXPECT_TRUE(pngSize(folder + "particle_star.png", &w, &h));
    const tinyxml2::XMLElement* duration = valueOf(dict, "duration");
    // A finite burst: the boss layer restarts it on every hit.
    EXPECT_GT(std::atof(duration->GetText()), 0.0);
}

// ---- layouts ------------------------------------------------------------------------------

struct LayoutNeed {
    // Resolved through the file lookup by parse(), and named in the failure messages.
    const char* file;
    // Paths of names from the layout root, each step a direct child; the last step's kind.
    std::vector<std::pair<std::string, char>> paths;  // 'b' button, 'l' label, 's' picture, '*'
};

// Looks at direct children only and returns the first with that name, skipping entries without a
// string name. The result points into the parsed document, so it must not outlive it. A node
// without a "children" array gives null, the same as a name not found.
const rapidjson::Value* childNamed(const rapidjson::Value& node, const std::string& name) {
    auto it = node.FindMember("children");
    if (it == node.MemberEnd() || !it->value.IsArray()) return nullptr;
    for (const rapidjson::Value& c : it->value.GetArray())
        if (c.IsObject() && c.HasMember("name") && c["name"].IsString() &&
            name == c["name"].GetString())
            return &c;
    return nullptr;
}

// Both layout tests loop over this list, so a layout is checked only if it has an entry here.
// Paths leave out the root itself: "get/1" means the child "1" of the root's child "get".
std::vector<LayoutNeed> layoutNeeds() {
    std::vector<LayoutNeed> needs = {
        {"ReliveLayer.csb", {{"diamond_relive", 'b'}, {"Button_3", 'b'}, {"close", 'b'}}},
        {"SignLayer.csb",
         {{"btn_close", 'b'},
          {"btn_getgift", 'b'},
          {"btn_getgift/tomorrow", 's'},
          {"Tip_bg", 's'},
          {"get/1", 's'},
          {"get/2", 's'},
          {"get/3", 's'},
          {"get/4", 's'},
          {"get/5", 's'},
          {"get/6", 's'},
          {"get/7", 's'}}},
        {"LuckWheelLayer.csb",
         {{"lucklayer/luck_wheel", 's'},
          {"lucklayer/Button_close", 'b'},
          {"lucklayer/Button_start", 'b'}}},
        {"LuckAwardLayer.csb",
         {{"Panel_1/Button_close", 'b'},
          {"Panel_1/Button_get", 'b'},
          {"Panel_1/Button_again", 'b'},
          {"Panel_1/luck_gift", 's'},
          {"Panel_1/number", 's'},
          {"Panel_1/luck_light", 's'}}},
        {"SetLayer.csb", {{"close", 'b'}}},
        {"GameInstrcution.csb", {{"howtoplay/close", 'b'}}},
        {"GiftBagLayer.csb", {{"pop_bg/btn_close", 'b'}, {"pop_bg/btn_receive", 'b'}}},
        {"NewHandGift.csb", {{"Button_1", 'b'}}},
        {"lucktime.csb", {{"lucktime", 'l'}}},
        {"BuyLayer.csb",
         {{"btn_close", 'b'},
          {"buy_bg/level", 'l'},
          {"buy_bg/target", 'l'},
          {"buy_bg/label_target_boss_txt", 's'},
          {"buy_bg/target_score", 's'},
          {"buy_bg/price_num1", 'l'},
          {"buy_bg/price_num2", 'l'},
          {"buy_bg/price_num3", 'l'},
          {"buy_bg/buyed1", 's'},
          {"buy_bg/buyed2", 's'},
          {"buy_bg/buyed3", 's'},
          {"buy_bg/btn_star", 'b'},
          {"buy_bg/bg_tool1/btn_row", 'b'},
          {"buy_bg/bg_tool2/btn_col", 'b'},
          {"buy_bg/bg_tool3/btn_bomb", 'b'},
          {"buytool_bg/btn_close", 'b'},
          {"buytool_bg/btn_add", 'b'},
          {"buytool_bg/btn_cut", 'b'},
          {"buytool_bg/Button_8", 'b'},
          {"buytool_bg/bg_tool/buy_tool", 's'},
          {"buytool_bg/bg_tool/buy_num", 'l'},
          {"buytool_bg/label_diamond/price_diamond", 'l'}}},
        {"INPayLayer.csb",
         {{"Diamond/btn_close", 'b'},
          {"Diamond/row_bg1/row1_price", 'l'},
          {"Diamond/row_bg1/btn_1", 'b'},
          {"Gold/btn_close", 'b'},
          {"Gold/buysuccess", 's'},
          {"Gold/row_bg1/row1_price", 'l'},
          {"Gold/row_bg2/row2_price", 'l'},
          {"Gold/row_bg3/row3_price", 'l'},
          {"Gold/row_bg4/row4_price", 'l'},
          {"Gold/row_bg1/btn_1/price", 'l'},
          {"Gold/row_bg2/btn_6/price", 'l'},
          {"Gold/row_bg3/btn_12/price", 'l'},
          {"Gold/row_bg4/btn_24/price_2", 'l'}}},
    };
    // Starts with the one path outside the two figures; the loop below adds eight for each, making
    // 17.
    LayoutNeed boss{"Boss.csb", {{"bg_cloud/bg_blood/blood_bar", 's'}}};
    // Both figures must have the same parts: "boss" with "/normal_body" gives "boss/normal_body",
    // and "boss2" gives the same path under its own name.
    for (const std::string figure : {"boss", "boss2"})
        for (const std::pair<std::string, char>& p :
             std::vector<std::pair<std::string, char>>{{"/normal_body", 's'},
                                                       {"/normal_body/normal_head", 's'},
                                                       {"/normal_body/normal_head/hurt_head", 's'},
                                                       {"/normal_body/hurt_body", 's'},
                                                       {"/normal_hand", 's'},
                                                       {"/normal_hand/hurt_hand", 's'},
                                                       {"/normal_hand2", 's'},
                                                       {"/normal_hand2/hurt_hand2", 's'}})
            boss.paths.push_back({figure + p.first, p.second});
    needs.push_back(boss);
    return needs;
}

class ResourcesLayoutTest : public ResourcesTest {
protected:
    // True only for a readable file holding a JSON object with an object under "root", so callers
    // may use (*doc)["root"] without testing it again.
    static bool parse(const std::string& name, rapidjson::Document* doc) {
        std::string text;
        if (!zv::FileUtils::getInstance().getContents(name, &text)) return false;
        // Parse() copies the strings into the document, so text may go out of scope here. The
        // iterative flag keeps nested layouts from using call stack in proportion to their depth.
        doc->Parse<rapidjson::kParseIterativeFlag>(text.c_str());
        // The order matters: HasMember() may be called only on an object, and operator[] only for
        // a member that exists.
        return !doc->HasParseError() && doc->IsObject() && doc->HasMember("root") &&
               (*doc)["root"].IsObject();
    }
};

TEST_F(ResourcesLayoutTest, EveryLayoutHoldsTheChildrenTheScreensLookUp) {
    for (const LayoutNeed& need : layoutNeeds()) {
        rapidjson::Document doc;
        ASSERT_TRUE(parse(need.file, &doc)) << need.file << " is missing or not a layout";
        EXPECT_EQ(doc["version"].GetInt(), 1) << need.file;
        for (const auto& [path, kind] : need.paths) {
            // The walk starts at the root and goes down one name per step. For
            // "buy_bg/bg_tool1/btn_row" it makes three lookups and stops at the first that gives
            // null.
            const rapidjson::Value* node = &doc["root"];
            std::stringstream steps(path);
            std::string step;
            while (node && std::getline(steps, step, '/')) node = childNamed(*node, step);
            ASSERT_NE(node, nullptr) << need.file << ": no " << path;
            std::string k = (*node)["kind"].GetString();
            // A button or label must be of exactly that kind. For 's' any kind will do if the node
            // has an image, and for another letter it is enough that the path exists.
            if (kind == 'b') {
                EXPECT_EQ(k, "button") << need.file << ": " << path;
            } else if (kind == 'l') {
                EXPECT_EQ(k, "label") << need.file << ": " << path;
            } else if (kind == 's') {
                EXPECT_TRUE(node->HasMember("image")) << need.file << ": " << path;
            }
        }
    }
}

TEST_F(ResourcesLayoutTest, EveryPictureAndFontALayoutUsesExists) {
    for (const LayoutNeed& need : layoutNeeds()) {
        rapidjson::Document doc;
        ASSERT_TRUE(parse(need.file, &doc)) << need.file;
        // A std::function, so that the lambda can call itself through the captured name. It
        // returns void, which the ASSERT macros inside need; a failed one leaves only the current
        // node's visit, so its children are skipped while its siblings are still checked.
        std::function<void(const rapidjson::Value&)> visit = [&](const rapidjson::Value& n) {
            std::string name = n.HasMember("name") ? n["name"].GetString() : "";
            for (const char* key : {"image", "pressed", "disabled", "selected"}) {
                // These pictures are optional, but one that is named must exist as a file or a
                // frame.
                if (!n.HasMember(key)) continue;
                int w = 0, h = 0;
                EXPECT_TRUE(sizeOf(n[key].GetString(), &w, &h))
                    << need.file << ": " << name << " shows \"" << n[key].GetString() << '"';
            }
            if (std::string(n["kind"].GetString()) == "label") {
                ASSERT_TRUE(n.HasMember("atlas") && n.HasMember("glyph") && n.HasMember("first"))
                    << need.file << ": " << name;
                int w = 0, h = 0;
                ASSERT_TRUE(sizeOf(n["atlas"].GetString(), &w, &h)) << need.file << ": " << name;
                int gw = n["glyph"][0].GetInt(), gh = n["glyph"][1].GetInt();
                char first = n["first"].GetString()[0];
                // The same sum as for the fonts above: cells run from the first glyph to '9', so a
                // glyph width of 20 starting at '0' needs an atlas 20 * 10 = 200 wide.
                EXPECT_EQ(w, gw * ('9' - first + 1)) << need.file << ": " << name;
                EXPECT_EQ(h, gh) << need.file << ": " << name;
                // A label without text is checked as if it showed "0".
                std::string text = n.HasMember("text") ? n["text"].GetString() : "0";
                // Each character must have a cell in the atlas. With '.' as the first glyph "1/2"
                // passes, but ':' fails, because it comes right after '9' in character order.
                for (char c : text)
                    EXPECT_TRUE(c >= first && c <= '9')
                        << need.file << ": " << name << " shows '" << c << "'";
            }
            if (n.HasMember("children"))
                for (const rapidjson::Value& c : n["children"].GetArray()) visit(c);
        };
        // Starts at the root, so the root's own pictures are checked as well.
        visit(doc["root"]);
    }
}

// ---- sounds -------------------------------------------------------------------------------

const char* const kSounds[] = {
    "music.mp3",        "home.mp3",         "winBg.mp3",        "lucky.mp3",       "click.mp3",
    "buy.mp3",          "bomb.mp3",         "bomb_create.mp3",  "missile.mp3",     "ice_bomb.mp3",
    "shatter.mp3",      "fly.mp3",          "combo_1.mp3",      "combo_2.mp3",     "combo_3.mp3",
    "fireworks_01.mp3", "fireworks_02.mp3", "fireworks_03.mp3", "boss_bomb.mp3",   "boss_hurt.mp3",
    "boss_show.mp3",    "almostlevel.mp3",  "relivenow.mp3",    "firstRecord.mp3", "newRecord.mp3",
    "crush.mp3",        "landing.mp3",      "level.mp3",        "bullet.mp3",
};

// Decodes sounds the way the game's mixer does (SDL_mixer, 44.1 kHz stereo), on a device
// that makes no sound.
class ResourcesSoundTest : public ResourcesTest {
protected:
    void SetUp() override {
        const char* driver = std::getenv("SDL_AUDIODRIVER");
        // Copied into a string before the variable is changed, since the pointer from getenv() may
        // not survive that.
        savedDriver_ = driver ? driver : "";
        // Tells a variable that was unset from one set to an empty string, so that TearDown() can
        // restore either.
        hadDriver_ = driver != nullptr;
        // Must come before the audio subsystem starts, because SDL chooses its driver then.
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
        Mix_Init(MIX_INIT_MP3);
        ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
        // Set only once the device is open. gtest calls TearDown() even when an ASSERT in SetUp()
        // failed, and this flag tells it whether there is a device to close.
        open_ = true;
    }
    void TearDown() override {
        // Taken down in the reverse order of SetUp(): device, mixer, then SDL's audio subsystem.
        // The environment is restored last.
        if (open_) Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        if (hadDriver_)
            SDL_setenv("SDL_AUDIODRIVER", savedDriver_.c_str(), 1);
        else
            unsetenv("SDL_AUDIODRIVER");
    }

    // Interleaved stereo samples in -1..1, or empty when the file cannot be decoded.
    static std::vector<float> decode(const std::string& name) {
        std::string path = file(name);
        // Despite its name, Mix_LoadWAV() reads other formats too, MP3 among them, and converts
        // the sound to the open device's format. The cast to int16_t below therefore depends on
        // the AUDIO_S16SYS passed to Mix_OpenAudio().
        Mix_Chunk* chunk = path.empty() ? nullptr : Mix_LoadWAV(path.c_str());
        std::vector<float> out;
        if (!chunk) return out;
        const int16_t* s = reinterpret_cast<const int16_t*>(chunk->abuf);
        // alen counts bytes and a sample takes two. Dividing by 32768 maps -32768 to -1 and 32767
        // to just under 1.
        for (Uint32 i = 0; i < chunk->alen / 2; ++i) out.push_back(s[i] / 32768.0f);
        Mix_FreeChunk(chunk);
        return out;
    }
    // Here from and count are in samples, so a stereo frame counts as two. The sum is divided by
    // count even if the sound ends sooner, as though silence followed: two samples of 0.5 with a
    // count of 4 give sqrt(0.5 / 4), about 0.35. A count of 0 gives 0.
    static double rms(const std::vector<float>& s, size_t from, size_t count) {
        double sum = 0;
        for (size_t i = from; i < from + count && i < s.size(); ++i) sum += double(s[i]) * s[i];
        return std::sqrt(sum / std::max<size_t>(1, count));
    }

    bool open_ = false;
    bool hadDriver_ = false;
    std::string savedDriver_;
};

TEST_F(ResourcesSoundTest, EverySoundDecodesAndNeverClips) {
    // About 0.891 of full scale. A peak of 0.9 is about -0.9 dBFS and fails.
    const double limit = std::pow(10.0, -1.0 / 20);  // -1 dBFS
    for (const char* name : kSounds) {
        std::vector<float> s = decode(name);
        ASSERT_FALSE(s.empty()) << name << " is missing or cannot be decoded";
        double peak = 0;
        // The absolute value makes negative peaks count as much as positive ones.
        for (float v : s) peak = std::max(peak, double(std::fabs(v)));
        EXPECT_LE(peak, limit) << name << " peaks at " << 20 * std::log10(peak) << " dBFS";
        // 0.1 of full scale is -20 dBFS.
        EXPECT_GT(peak, 0.1) << name << " is nearly silent";
    }
}

TEST_F(ResourcesSoundTest, LoopsJoinWithoutAGapOrAClick) {
    for (const char* name : {"music.mp3", "home.mp3", "winBg.mp3"}) {
        std::vector<float> s = decode(name);
        // 44100 frames * 2 channels * 4 seconds = 352800 samples. Stopping here also keeps the
        // subtractions from s.size() below from wrapping round.
        ASSERT_GT(s.size(), 44100u * 2 * 4) << name << " is shorter than four seconds";
        size_t frames = s.size() / 2;
        // Encoder delay or padding left in the decoded loop would be near-silence at an end.
        size_t tenMs = 441 * 2;
        // The thresholds below are fractions of this, so a quiet loop is judged by its own
        // loudness and not by a fixed level.
        double overall = rms(s, 0, s.size());
        EXPECT_GT(rms(s, 0, tenMs), overall * 0.02) << name << " starts with a gap";
        EXPECT_GT(rms(s, s.size() - tenMs, tenMs), overall * 0.02) << name << " ends with a gap";
        // The jump across the seam is no larger than what the music does anyway.
        for (int ch = 0; ch < 2; ++ch) {
            // Samples of the two channels alternate, so steps are taken between entries two apart;
            // neighbours would compare left with right.
            std::vector<double> steps;
            for (size_t i = 0; i + 1 < frames; ++i)
                steps.push_back(std::fabs(s[2 * (i + 1) + ch] - s[2 * i + ch]));
            std::sort(steps.begin(), steps.end());
            // The step that 99.9 % of the steps do not exceed, used instead of the maximum so that
            // a few sharp attacks cannot raise the limit. With 200000 steps it is the sorted entry
            // 199800.
            double typical = steps[steps.size() * 999 / 1000];
            // When the loop repeats, the last frame is followed by the first, so their difference
            // is the step heard at the seam.
            double seam = std::fabs(s[ch] - s[2 * (frames - 1) + ch]);
            EXPECT_LE(seam, typical) << name << " clicks at the seam (channel " << ch << ")";
        }
        // No fade on either side of the seam: both ends play at the loop's usual loudness.
        size_t fifty = 2205 * 2;
        // A looser window than the gap check but a stricter level: over 50 ms each end must reach
        // a quarter of the overall loudness, where 10 ms needed only 2 %.
        EXPECT_GT(rms(s, 0, fifty), overall / 4) << name << " fades in";
        EXPECT_GT(rms(s, s.size() - fifty, fifty), overall / 4) << name << " fades out";
    }
}

TEST_F(ResourcesSoundTest, TheThreeFireworksSoundDifferent) {
    // Loudness envelopes in 20 ms steps, normalised to their peak.
    std::vector<std::vector<double>> envelopes;
    for (const char* name : {"fireworks_01.mp3", "fireworks_02.mp3", "fireworks_03.mp3"}) {
        std::vector<float> s = decode(name);
        ASSERT_FALSE(s.empty()) << name;
        std::vector<double> env;
        // 882 frames at 44.1 kHz are 20 ms, or 1764 samples. The last window is usually cut short,
        // and rms() counts its missing part as silence.
        for (size_t i = 0; i < s.size(); i += 882 * 2) env.push_back(rms(s, i, 882 * 2));
        double top = *std::max_element(env.begin(), env.end());
        // Scaling each peak to 1 removes overall volume, so the same sound played louder does not
        // pass as a different one.
        for (double& e : env) e /= top;
        envelopes.push_back(env);
    }
    // Each pair is taken once: 1 and 2, 1 and 3, 2 and 3.
    for (int a = 0; a < 3; ++a)
        for (int b = a + 1; b < 3; ++b) {
            // The longer length is used and the shorter envelope continues as 0, so a difference
            // in length counts as a difference in sound.
            size_t n = std::max(envelopes[a].size(), envelopes[b].size());
            double diff = 0;
            for (size_t i = 0; i < n; ++i) {
                double x = i < envelopes[a].size() ? envelopes[a][i] : 0;
                double y = i < envelopes[b].size() ? envelopes[b][i] : 0;
                diff += std::fabs(x - y);
            }
            // The mean difference per 20 ms step. Envelopes 1, 0.5 and 1, 0.5, 0.2 differ by 0.2
            // over 3 steps, about 0.067, and would count as alike.
            EXPECT_GT(diff / n, 0.08) << "fireworks " << a + 1 << " and " << b + 1 << " are alike";
        }
}

}  // namespace
