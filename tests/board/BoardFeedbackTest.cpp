// What a clear shows on the board, frame by frame: the points flying to the score, the values in
// the emptied cells, the link tip after blasts and tools, and the brush's recolour.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "board/StarMatrix.h"
#include "platform/scene/LabelAtlas.h"
#include "platform/scene/Menu.h"
#include "platform/scene/MenuItem.h"
#include "state/GAMEDATA.h"
#include "state/ReducedMotion.h"
#include "support/BoardFixture.h"

namespace {

using Rows = std::vector<std::string>;

int score() {
    return GAMEDATA::getInstance()->getCurScore();
}

// The clears' points on their way to the score, as a frame draws them.
std::vector<const zv::LabelAtlas*> shownFlights(const StarMatrix* m) {
    std::vector<const zv::LabelAtlas*> out;
    for (const zv::Node* n : m->getChildren()) {
        auto* label = dynamic_cast<const zv::LabelAtlas*>(n);
        if (label && label->getCharMapFile() == "number_getscore.png" && label->isVisible() &&
            label->getOpacity() > 0)
            out.push_back(label);
    }
    return out;
}

// Counts hidden and faded-out labels too, which shownFlights leaves out, so a spent label still
// attached to the board is noticed.
int flightsOnBoard(const StarMatrix* m) {
    int n = 0;
    for (const zv::Node* c : m->getChildren()) {
        auto* label = dynamic_cast<const zv::LabelAtlas*>(c);
        if (label && label->getCharMapFile() == "number_getscore.png") ++n;
    }
    return n;
}

// A removed star's value as drawn: its digits' box on the screen and its centre in the board.
struct ShownNumber {
    zv::Rect box;
    zv::Vec2 at;
};
// Looks for the digits one level down: the board's child carries the position, and its LabelAtlas
// child the digits. The box is in world space and the centre in board space, so boxes compare with
// boxes and centres with star positions, but not one with the other.
std::vector<ShownNumber> shownNumbers(const StarMatrix* m) {
    std::vector<ShownNumber> out;
    for (const zv::Node* n : m->getChildren()) {
        if (!n->isVisible() || n->getOpacity() == 0) continue;
        for (const zv::Node* part : n->getChildren()) {
            auto* label = dynamic_cast<const zv::LabelAtlas*>(part);
            if (label && label->getCharMapFile() == "number_3.png")
                out.push_back({label->getWorldBoundingBox(), n->getPosition()});
        }
    }
    return out;
}

// Finds a choice by its tag, which is the star code it paints. Gives null if no item in the
// panel's menus has that tag.
zv::MenuItem* colourChoice(const StarMatrix* m, int code) {
    for (zv::Node* child : m->getColorPanel()->getChildren())
        if (auto* menu = dynamic_cast<zv::Menu*>(child))
            for (zv::Node* item : menu->getChildren())
                if (item->getTag() == code) return dynamic_cast<zv::MenuItem*>(item);
    return nullptr;
}

class BoardFeedbackTest : public BoardFixture {
protected:
    void TearDown() override {
        // Put back here and not at the end of a test body: a failed ASSERT leaves the body early,
        // but TearDown still runs.
        ReducedMotion::setRunWish(false);
        BoardFixture::TearDown();
    }
};

// Pairs everywhere, and no two pairs of one colour touch: a tap clears two stars.
const Rows kPairs = {"RRBBYYPPGG", "BBYYPPGGRR", "YYPPGGRRBB", "PPGGRRBBYY", "GGRRBBYYPP",
                     "RRBBYYPPGG", "BBYYPPGGRR", "YYPPGGRRBB", "PPGGRRBBYY", "GGRRBBYYPP"};

TEST_F(BoardFeedbackTest, QuickClearsFlyAtOnceAndNoneOutlivesTheLastByMoreThanItsSecond) {
    for (bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "full motion");
        ReducedMotion::setRunWish(reduced);
        StarMatrix* m = makeBoard(kPairs);
        int clears = 0, most = 0;
        // 29 clears three frames apart, from the top row down.
        for (int k = 0; k < 100 && clears < 29; ++k) {
            // The score tells whether the tap cleared anything. A tap on the left star of a pair
            // takes both, so the next k finds an empty cell, scores nothing and runs no frames.
            // With five pairs in a row, 29 clears use up rows 0 to 4 and four pairs of row 5.
            const int before = score();
            tap(m, k / 10, k % 10);
            if (score() == before) continue;
            ++clears;
            for (int f = 0; f < 3; ++f) {
                step(m, 1);
                most = std::max(most, static_cast<int>(shownFlights(m).size()));
            }
        }
        ASSERT_EQ(clears, 29);
        // At three frames a clear, 20 clears fall within one second, so points that each flew for
        // a full second would pile up to about 20. A peak of three means the earlier ones leave
        // the air early.
        EXPECT_LE(most, 3) << "at most a few points in the air";
        EXPECT_GE(most, 1);
        // The last clear's points are in the air for their own second, and then all are gone.
        step(m, 20);
        EXPECT_EQ(shownFlights(m).size(), 1u) << "the last clear's points still fly";
        // With the three frames inside the loop, 3 + 20 + 38 = 61 frames have passed since the
        // last clear, one more than a second holds at 60 a second.
        step(m, 38);
        EXPECT_EQ(flightsOnBoard(m), 0) << "a second after the last clear nothing is left";
        m->removeFromParent();
    }
}

struct NumberCase {
    const char* name;
    Rows rows;
    std::function<void(StarMatrix*)> clear;
    // How many cells are expected to show a value; the test asks for half of it, rounded down.
    int numbers;
};

TEST_F(BoardFeedbackTest, EachClearedCellShowsOneReadableValueThatGoesBeforeTheCellIsTaken) {
    // Rows 6 to 8 hold ten reds each and row 9 six, 36 in one connected group. The six rows above
    // hold no red and fall into the gap, which is what could bring a star over a value.
    const Rows reds = {"GBYPGBYPGB", "BYPGBYPGBY", "YPGBYPGBYP", "PGBYPGBYPG", "GBYPGBYPGB",
                       "BYPGBYPGBY", "RRRRRRRRRR", "RRRRRRRRRR", "RRRRRRRRRR", "RRRRRRGBYP"};
    const NumberCase cases[] = {
        // 36 reds: a value of three digits on every one of them, side by side.
        {"tapped group", reds, [](StarMatrix* m) { m->onTouch(cellPoint(9, 0)); }, 35},
        {"same colour", reds,
         [](StarMatrix* m) {
             m->onSameColor(cellPoint(9, 0));
             // Its pause, with the glide.
             for (int f = 0; f < 31; ++f) {
                 // The lambda captures nothing, so it steps the board by hand, the glide first and
                 // the scheduler second. 31 frames are a little over half a second.
                 m->updateStar(1.0f / 60);
                 zv::Director::getInstance()->mainLoop();
             }
         },
         36},
        // The square below the middle, under six full rows that fall into it.
        {"bomb", kPairs, [](StarMatrix* m) { m->onBomb(cellPoint(7, 4)); }, 9},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.name);
        StarMatrix* m = makeBoard(c.rows);
        c.clear(m);
        const float w = static_cast<float>(Star::getStarWith());
        const float h = static_cast<float>(Star::getStarHeight());
        size_t most = 0;
        for (int f = 0; f < 90; ++f) {
            // Read before the frame is stepped, so frame 0 is the board just as the clear left it.
            const std::vector<ShownNumber> shown = shownNumbers(m);
            most = std::max(most, shown.size());
            for (size_t a = 0; a < shown.size(); ++a) {
                EXPECT_LE(shown[a].box.size.width, w) << "a value fits its cell, frame " << f;
                for (size_t b = a + 1; b < shown.size(); ++b)
                    EXPECT_FALSE(shown[a].box.intersectsRect(shown[b].box))
                        << "two values run together at frame " << f;
                // No star stands over (or under) a value: the value has gone by then.
                for (int i = 0; i < StarMatrix::kRows; ++i)
                    for (int j = 0; j < StarMatrix::kColumns; ++j) {
                        const Star* s = m->getStar(i, j);
                        if (!s) continue;
                        // Both points are in the board's space. Less than half a cell apart on
                        // both axes means that the star's centre is inside the value's cell; a
                        // star to the side or above by a whole cell passes.
                        const zv::Vec2 d = s->getPosition() - shown[a].at;
                        EXPECT_FALSE(std::fabs(d.x) < w / 2 && std::fabs(d.y) < h / 2)
                            << "a value rides the star of (" << i << ", " << j << ") at frame "
                            << f;
                    }
            }
            step(m, 1);
        }
        // The peak of a single frame counts, and the division is between integers: 17 of 35, 18 of
        // 36 or 4 of 9 are enough. Without this floor a board that showed no values would pass, as
        // the loops above would have nothing to check.
        EXPECT_GE(most, static_cast<size_t>(c.numbers) / 2) << "the values were shown";
        EXPECT_TRUE(shownNumbers(m).empty()) << "and are gone";
        m->removeFromParent();
    }
}

TEST_F(BoardFeedbackTest, BlastsAndToolsHideTheLinkTipOfTheGroupBefore) {
    struct Case {
        const char* name;
        Rows rows;
        std::function<void(StarMatrix*)> clear;
    } cases[] = {
        {"bomb tool", bottom({"GBRP......", "RRBG......"}),
         [](StarMatrix* m) { m->onBomb(cellPoint(9, 1)); }},
        {"row missile", bottom({"GBRP......", "RRBH......"}),
         [](StarMatrix* m) { m->onTouch(cellPoint(8, 3)); }},
        {"cross", bottom({"GBRP......", "RRBG......"}),
         [](StarMatrix* m) { m->onCross(cellPoint(9, 1)); }},
        {"same colour", bottom({"GBRP......", "RRBG......"}),
         [](StarMatrix* m) { m->onSameColor(cellPoint(9, 1)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StarMatrix* m = makeBoard(c.rows);
        m->onTouch(cellPoint(9, 0));  // the red pair: "2 STARS"
        // With the red pair gone, the B of column 1 drops from (8, 1) to (9, 1), so the bomb,
        // cross and same-colour cases aim at a star that has just fallen there.
        step(m, 10);
        ASSERT_EQ(layer()->calls.back().substr(0, 12), "boardCleared");
        // Drops the pair's own calls, so that what is read below comes from the second clear.
        layer()->calls.clear();
        c.clear(m);
        // The cross and the same-colour tool clear after a delay, so the calls are read a full
        // second later.
        step(m, 60);
        std::vector<std::string> tip;
        // A report with "linked 0" is left out. One with another count is kept and fails the
        // comparison below, as would a second hide or none at all.
        for (const std::string& call : layer()->calls)
            if (call == "hideLinkNum" ||
                (call.rfind("boardCleared", 0) == 0 && call.find("linked 0") == std::string::npos))
                tip.push_back(call);
        EXPECT_EQ(tip, std::vector<std::string>{"hideLinkNum"});
        m->removeFromParent();
    }
}

TEST_F(BoardFeedbackTest, TheBrushRecoloursWithAFlashAndAPop) {
    for (bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "full motion");
        ReducedMotion::setRunWish(reduced);
        // Despite its name, this count is the brush's stock: a change to another colour spends
        // one.
        GAMEDATA::getInstance()->setMissile(1);
        StarMatrix* m = makeBoard(bottom({"GR........", "RGB......."}));
        Star* star = m->getStar(9, 1);
        const size_t parts = star->getChildren().size();
        ASSERT_TRUE(m->onMissile(cellPoint(9, 1)));
        // The star is a G, so red is a real change. The choices are looked up in the panel that
        // onMissile opens, hence the ASSERT before this.
        colourChoice(m, StarCode::Red)->activate();
        // Sampled before the first frame, so a scale or opacity set at the moment of the choice
        // counts too.
        float biggest = star->getScale(), dimmest = star->getOpacity();
        size_t mostParts = star->getChildren().size();
        for (int f = 0; f < 30; ++f) {
            step(m, 1);
            biggest = std::max(biggest, star->getScale());
            dimmest = std::min(dimmest, static_cast<float>(star->getOpacity()));
            mostParts = std::max(mostParts, star->getChildren().size());
        }
        if (reduced) {
            EXPECT_FLOAT_EQ(biggest, 1.0f) << "it does not grow";
            EXPECT_LT(dimmest, 200) << "it brightens into its colour";
        } else {
            EXPECT_GT(biggest, 1.15f) << "it pops";
            EXPECT_GT(mostParts, parts) << "under a flash";
        }
        // With or without motion, the star must end at rest: full size, opaque and with no extra
        // child.
        EXPECT_FLOAT_EQ(star->getScale(), 1.0f);
        EXPECT_EQ(star->getOpacity(), 255);
        EXPECT_EQ(star->getChildren().size(), parts) << "and the flash is gone";
        m->removeFromParent();
    }
}

}  // namespace
