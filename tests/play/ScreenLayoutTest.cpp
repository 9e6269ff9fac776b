// Every screen state the gallery draws, at every screen shape the game supports, measured: the
// board, the tool bar, the panels' buttons, the captions and the tips lie wholly on screen; a
// button lies on its plate; tips and captions stay clear of the score panel, of the stars they
// point at and of each other; combo words and flying scores run into nothing; the menu's
// right-hand column (the wheel's countdown and the bouncing gift among them) and the video
// reward and the word about too few diamonds with the diamond row never meet; stacked panels
// show one panel; the game over's new best stamp lies on screen; the boss (its figure coming
// on, at rest, hit and destroyed, its cloud and its banner) never lies over a star nor under
// the score panel.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "GameScreens.h"
#include "data/ResourceUtil.h"
#include "support/GameScreenFixture.h"

namespace {

using Part = GameScreens::Part;
using zv::Rect;

struct ScreenSize {
    int width, height;
};
const ScreenSize kSizes[] = {{480, 800},  {720, 1280}, {1080, 2340}, {1440, 3200},
                             {800, 1200}, {768, 1024}, {1280, 720},  {1920, 1080}};

// A picture's box includes a little transparent margin; overlaps shallower than this are not
// visible.
constexpr float kSlack = 2;

bool inside(const Rect& outer, const Rect& box) {
    return box.getMinX() >= outer.getMinX() - 0.5f && box.getMaxX() <= outer.getMaxX() + 0.5f &&
           box.getMinY() >= outer.getMinY() - 0.5f && box.getMaxY() <= outer.getMaxY() + 0.5f;
}

bool overlap(const Rect& a, const Rect& b) {
    return a.getMinX() + kSlack < b.getMaxX() && b.getMinX() + kSlack < a.getMaxX() &&
           a.getMinY() + kSlack < b.getMaxY() && b.getMinY() + kSlack < a.getMaxY();
}

std::string show(const Part& p) {
    std::ostringstream s;
    s << p.name << " (" << p.box.getMinX() << ", " << p.box.getMinY() << ")-(" << p.box.getMaxX()
      << ", " << p.box.getMaxY() << ")";
    return s.str();
}

class ScreenLayoutTest : public GameScreenFixture {
protected:
    void SetUp() override {
        GameScreenFixture::SetUp();
        ResourceUtil::loadSheets();
    }

    // Failed expectations so far in this test.
    static int failures() {
        return ::testing::UnitTest::GetInstance()
            ->current_test_info()
            ->result()
            ->total_part_count();
    }

    // Every promise, for what is on screen now; failures name the state and the frame.
    void check(const std::string& where) {
        const GameScreens::Parts parts = GameScreens::measure();
        SCOPED_TRACE(where);
        auto onScreen = [&](const std::vector<Part>& list) {
            for (const Part& p : list)
                EXPECT_TRUE(inside(parts.screen, p.box)) << show(p) << " is partly off screen";
        };
        onScreen(parts.stars);
        onScreen(parts.toolBar);
        onScreen(parts.buttons);
        onScreen(parts.controls);
        onScreen(parts.captions);
        onScreen(parts.tips);
        onScreen(parts.words);
        onScreen(parts.boss);
        onScreen(parts.marks);
        // Stacked panels show one dim, one title, one close button: one panel.
        EXPECT_LE(parts.panelsSeen.size(), 1u) << [&] {
            std::string names;
            for (const std::string& p : parts.panelsSeen) names += " " + p;
            return "panels seen:" + names;
        }();
        std::vector<Part> boss = parts.boss;
        boss.insert(boss.end(), parts.bossEntering.begin(), parts.bossEntering.end());
        for (const Part& b : boss) {
            for (const Part& s : parts.stars)
                EXPECT_FALSE(overlap(b.box, s.box)) << show(b) << " covers " << show(s);
            if (parts.scorePanel) {
                EXPECT_FALSE(overlap(*parts.scorePanel, b.box))
                    << show(b) << " is under the score panel";
            }
        }
        for (const Part& b : parts.buttons)
            if (b.plate) {
                EXPECT_TRUE(inside(*b.plate, b.box)) << show(b) << " is not on its plate";
            }
        std::vector<Part> notes = parts.captions;
        notes.insert(notes.end(), parts.tips.begin(), parts.tips.end());
        if (parts.scorePanel) {
            for (const Part& n : notes)
                EXPECT_FALSE(overlap(*parts.scorePanel, n.box))
                    << show(n) << " is under the score panel";
        }
        for (const Part& c : parts.captions)
            for (const Part& s : parts.pointed)
                EXPECT_FALSE(overlap(c.box, s.box)) << show(c) << " covers " << show(s);
        for (const Part& t : parts.tips) {
            if (t.name != "link tip") continue;
            for (const Part& s : parts.stars)
                EXPECT_FALSE(overlap(t.box, s.box)) << show(t) << " covers " << show(s);
        }
        notes.insert(notes.end(), parts.words.begin(), parts.words.end());
        for (size_t a = 0; a < notes.size(); ++a)
            for (size_t b = a + 1; b < notes.size(); ++b)
                EXPECT_FALSE(overlap(notes[a].box, notes[b].box))
                    << show(notes[a]) << " meets " << show(notes[b]);
        for (const std::vector<Part>& group : parts.apart)
            for (size_t a = 0; a < group.size(); ++a)
                for (size_t b = a + 1; b < group.size(); ++b)
                    EXPECT_FALSE(overlap(group[a].box, group[b].box))
                        << show(group[a]) << " meets " << show(group[b]);
    }
};

TEST_F(ScreenLayoutTest, EveryScreenShowsItsPartsWholeAndApartAtEverySize) {
    for (const ScreenSize& size : kSizes) {
        for (const std::string& state : GameScreens::names()) {
            const std::string where =
                std::to_string(size.width) + "x" + std::to_string(size.height) + " " + state;
            zv::Director::reset();
            director()->setFrameSize(static_cast<float>(size.width),
                                     static_cast<float>(size.height));
            GameUtil::resetScreenClass();
            ASSERT_TRUE(GameScreens::build(state)) << where;
            // What moves is followed every third frame for a second and a half.
            // A state that fails is reported at its first failing frame only.
            const int failedBefore = failures();
            for (int frame = 0; frame <= 90 && failures() == failedBefore; frame += 3) {
                check(where + " +" + std::to_string(frame) + " frames");
                for (int k = 0; k < 3; ++k) director()->mainLoop();
            }
        }
    }
}

}  // namespace
