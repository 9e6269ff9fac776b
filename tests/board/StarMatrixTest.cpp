/*
 * Drives StarMatrix through small boards drawn as text and checks what each move leaves behind. A
 * row string holds ten cells: a capital is a free star, its lower-case twin the same star in ice,
 * '#' a grey star and '.' an empty cell, with H, V and X for row missile, column missile and bomb
 * star. A typical test builds a board, taps a cell, lets frames pass, then reads the grid, the
 * calls recorded by the layer, and the GAMEDATA and UserData state. Score and stored data change
 * within the tap itself; glides, bullets and chained power stars need frames, sixty to the second.
 */
#include "board/StarMatrix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "rules/BoardBlobs.h"
#include "data/UserData.h"
#include "platform/audio/SoundPlayer.h"
#include "platform/scene/LabelAtlas.h"
#include "state/GAMEDATA.h"
#include "state/GameEvent.h"
#include "state/GameUtil.h"
#include "platform/store/SettingsStore.h"
#include "support/BoardFixture.h"
#include "support/DiskFaultVfs.h"
#include "support/LogCapture.h"

namespace {

using Rows = std::vector<std::string>;

// The counter belongs to a SoundPlayer shared by the whole process and may already hold earlier
// plays, so a test that wants an exact number reads it before and after and compares the
// difference.
int plays(const std::string& sound) {
    return zv::SoundPlayer::getInstance().playCount(sound);
}

// Keeps the captured order, so a caller can compare whole sequences. The prefix also tells two
// formats apart: "i = 9, j = 1" is logged for a cleared star, "i=9,j=1" without spaces for a
// touched cell. A line shorter than the prefix does not match.
std::vector<std::string> linesStarting(const LogCapture& log, const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& line : log.lines())
        if (line.compare(0, prefix.size(), prefix) == 0) out.push_back(line);
    return out;
}

// Adds nothing to BoardFixture; it only gives these tests a suite name of their own, which TEST_F
// takes from the fixture class.
class StarMatrixTest : public BoardFixture {};

// --- Geometry and touch ---------------------------------------------------------------------

TEST_F(StarMatrixTest, CellCentresFollowTheCellSizeOfTheScreenClass) {
    // Cells are 65 units wide here: column 9 lies 9 * 65 = 585 to the right of column 0, from x 32
    // to 617. Row 0 is the top row, so y falls from 618 to 33 as i grows.
    EXPECT_EQ(StarMatrix::getPositionByIndex(0, 0), zv::Vec2(32, 618));
    EXPECT_EQ(StarMatrix::getPositionByIndex(9, 9), zv::Vec2(617, 33));
    director()->setFrameSize(768, 1024);  // a tablet
    // The screen class is reset after the new frame size is set, so that the cell size follows it.
    // With cells of 62 the outer centres lie 9 * 62 = 558 apart, from 31 to 589.
    GameUtil::resetScreenClass();
    EXPECT_EQ(StarMatrix::getPositionByIndex(0, 0), zv::Vec2(31, 589));
    EXPECT_EQ(StarMatrix::getPositionByIndex(9, 9), zv::Vec2(589, 31));
}

// Offsets from the corner turn into cells of 65 units: 649 still falls in column 9, 651 would be
// column 10, and (100, 100) is one cell right and one up, so row 8, column 1. An offset of -30
// still counts as the edge cell, while -65 is a full cell and misses.
TEST_F(StarMatrixTest, TouchesMapToCellsWithTheBottomRowAndLeftColumnWidened) {
    StarMatrix* m = makeBoard(bottom({"RR........", "GB.......Y"}));
    const zv::Vec2 corner = StarMatrix::boardOrigin();  // lower-left corner of the board
    struct Case {
        zv::Vec2 point;
        int i, j;  // -1: no star
    } cases[] = {
        {corner, 9, 0},
        {corner + zv::Vec2(1, -30), 9, 0},    // less than a cell below the board
        {corner + zv::Vec2(-30, 1), 9, 0},    // less than a cell left of it
        {corner + zv::Vec2(1, -65), -1, -1},  // a whole cell below: row 10
        {corner + zv::Vec2(649, 1), 9, 9},
        {corner + zv::Vec2(651, 1), -1, -1},
        {corner + zv::Vec2(100, 100), 8, 1},
        {corner + zv::Vec2(200, 100), -1, -1},  // an empty cell
    };
    for (const Case& c : cases) {
        // A fresh capture for each point keeps the counts separate. A miss must return null and
        // log no cell; a hit must be the very star the grid holds there, logged once with the same
        // indices.
        LogCapture log;
        Star* star = m->getStarByTouch(c.point);
        if (c.i < 0) {
            EXPECT_EQ(star, nullptr) << c.point.x << ", " << c.point.y;
            EXPECT_EQ(log.count("i="), 0);
        } else {
            ASSERT_NE(star, nullptr) << c.point.x << ", " << c.point.y;
            EXPECT_EQ(star, m->getStar(c.i, c.j));
            EXPECT_EQ(log.count("i=" + std::to_string(c.i) + ",j=" + std::to_string(c.j)), 1);
        }
    }
}

// --- Taps, groups and scores ----------------------------------------------------------------

TEST_F(StarMatrixTest, AGroupIsClearedBreadthFirstFromTheTappedStarAndScoresFiveNSquared) {
    // A group of n stars scores 5 * n * n and each star shows its share of 5 * n: two stars give
    // 20 as 10 + 10, four give 80 as 4 * 20. The second case pins the breadth-first order: from
    // (9, 1) the direct neighbours (8, 1) and (9, 2) both come before (8, 2), which is two steps
    // away.
    struct Case {
        Rows rows;
        GridCell tap;
        std::vector<std::string> order;
        int points;
        std::string each;
    } cases[] = {
        {bottom({"GB........", "RRG......."}), {9, 1}, {"i = 9, j = 1", "i = 9, j = 0"}, 20, "10"},
        {bottom({"BRRG......", "GRRB......"}),
         {9, 1},
         {"i = 9, j = 1", "i = 8, j = 1", "i = 9, j = 2", "i = 8, j = 2"},
         80,
         "20"},
    };
    for (const Case& c : cases) {
        StarMatrix* m = makeBoard(c.rows);
        // Selecting and deleting are called directly instead of through tap, so the list can be
        // examined in between: the tapped star leads it and each member is marked as selected.
        m->genSelectedList(m->getStar(c.tap.i, c.tap.j));
        ASSERT_EQ(m->getSelectedList().size(), c.order.size());
        EXPECT_EQ(m->getSelectedList().front().get(), m->getStar(c.tap.i, c.tap.j));
        for (const auto& s : m->getSelectedList()) EXPECT_TRUE(s->isSelected());

        // The loop does not reset the score between cases, so the gain is measured from here. The
        // boardCleared text carries both the gain and the new total.
        const int before = GAMEDATA::getInstance()->getCurScore();
        LogCapture log;
        m->deleteSelectedList(m->getStar(c.tap.i, c.tap.j));
        EXPECT_EQ(linesStarting(log, "i = "), c.order);
        EXPECT_EQ(GAMEDATA::getInstance()->getCurScore() - before, c.points);
        EXPECT_EQ(floatingNumbers(m), std::vector<std::string>(c.order.size(), c.each));
        EXPECT_TRUE(m->getSelectedList().empty());
        EXPECT_EQ(layer()->callsOf("boardCleared").back(),
                  "boardCleared scored " + std::to_string(c.points) + " " +
                      std::to_string(before + c.points) + " linked " +
                      std::to_string(c.order.size()));
        m->removeFromParent();
    }
}

TEST_F(StarMatrixTest, ATapOnALonelyStarOnlyDeselectsItAndHidesTheLinkTip) {
    // The red at (8, 0) has greens to its right and below it. The red at (9, 1) touches it only by
    // a corner, which does not link them, so the group is a single star and nothing may be
    // cleared.
    StarMatrix* m = makeBoard(bottom({"RG........", "GRRB......"}));
    const BoardGrid before = m->grid();
    tap(m, 8, 0);
    EXPECT_EQ(m->grid(), before);
    EXPECT_FALSE(m->getStar(8, 0)->isSelected());
    EXPECT_EQ(GAMEDATA::getInstance()->getCurScore(), 0);
    EXPECT_EQ(layer()->calls.back(), "hideLinkNum");
}

TEST_F(StarMatrixTest, GreyIcedAndEmptyCellsIgnoreTaps) {
    StarMatrix* m = makeBoard(bottom({"##rR......", "##rRR....."}));
    const BoardGrid before = m->grid();
    // One tap for each kind: grey at (9, 0), iced at (9, 2), empty at (8, 9). The iced red has a
    // free red beside it at (9, 3), so only its ice keeps the tap from finding a pair.
    for (GridCell c : {GridCell{9, 0}, GridCell{9, 2}, GridCell{8, 9}}) tap(m, c.i, c.j);
    EXPECT_EQ(m->grid(), before);
    EXPECT_EQ(GAMEDATA::getInstance()->getCurScore(), 0);
}

TEST_F(StarMatrixTest, LargeGroupsLeaveAPowerStarAtTheTappedCellWhereverItLies) {
    // Groups of five and six leave a missile here, groups of eight and ten a bomb star. The whole
    // group still scores 5 * n * n, but the tapped star stays and shows no number, so n - 1
    // numbers float: five stars give 125 points and four times "25".
    struct Case {
        const char* name;
        Rows rows;
        GridCell tap;
        bool rowDraw;
        Rows after;
        int points;
        std::vector<std::string> numbers;
    } cases[] = {
        {"five, tapped at the end, row drawn",
         bottom({"GBGBG.....", "RRRRR....."}),
         {9, 0},
         true,
         bottom({"G.........", "HBGBG....."}),
         125,
         std::vector<std::string>(4, "25")},
        {"six in an L, tapped at its far end, column drawn",
         bottom({"Y.........", "YBG.......", "YYYYG....."}),
         {9, 3},
         false,
         bottom({"BGVG......"}),
         180,
         std::vector<std::string>(5, "30")},
        {"eight, tapped at a corner",
         bottom({"PPPP......", "PPPPB....."}),
         {8, 3},
         true,
         bottom({"XB........"}),
         320,
         std::vector<std::string>(7, "40")},
        {"ten",
         bottom({"GGGGG.....", "GGGGGR...."}),
         {9, 4},
         true,
         bottom({"XR........"}),
         500,
         std::vector<std::string>(9, "50")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StarMatrix* m = makeBoard(c.rows);
        // Holding a reference keeps the star alive whatever the tap does with it, so the checks
        // below can read it in any outcome.
        zv::RefPtr<Star> tapped = m->getStar(c.tap.i, c.tap.j);
        const int before = GAMEDATA::getInstance()->getCurScore();
        // The direction of a missile is drawn at random. The seed for the wanted draw is set right
        // before the tap, because another draw in between could change the outcome.
        GameUtil::setRandSeed(seedForRowMissile(c.rowDraw));
        tap(m, c.tap.i, c.tap.j);
        // In the L case the yellows empty column 0 while B and G drop to row 9. The power star
        // first stays in column 3, and closing column 0 then shifts it to column 2, which gives
        // "BGVG".
        EXPECT_TRUE(boardIs(m->grid(), c.after));
        EXPECT_EQ(tapped->getParent(), m) << "the tapped star itself became the power star";
        EXPECT_TRUE(StarCode::isPower(tapped->getColor()));
        EXPECT_FALSE(tapped->isSelected());
        EXPECT_EQ(GAMEDATA::getInstance()->getCurScore() - before, c.points);
        EXPECT_EQ(floatingNumbers(m), c.numbers);
        m->removeFromParent();
    }
}

TEST_F(StarMatrixTest, IceNextToAGroupBreaksOnceAndTheFreedStarDoesNotJoin) {
    // The iced red touches the tapped star and another member; it is not part of the group.
    StarMatrix* m = makeBoard(bottom({"RrG.......", "RRB......."}));
    // The reference lets the test follow this one star through the thaw, the fall and the closing
    // of the column.
    zv::RefPtr<Star> iced = m->getStar(8, 1);
    const int icePlays = plays("ice_bomb.mp3");
    tap(m, 9, 1);
    EXPECT_FALSE(iced->isIce());
    EXPECT_EQ(iced->getParent(), m);
    // Three reds are cleared, so 5 * 3 * 3 = 45; with the iced one it would be 80. Column 0 is
    // left empty: the freed red drops from (8, 1) to (9, 1) and then closes up to (9, 0).
    EXPECT_TRUE(boardIs(m->grid(), bottom({".G........", "RB........"})));
    EXPECT_EQ(GAMEDATA::getInstance()->getCurScore(), 45);
    // The sound is counted after a frame has passed. Two members of the group touch the ice, yet
    // it must be heard once.
    frames(1);
    EXPECT_EQ(plays("ice_bomb.mp3") - icePlays, 1);
    // The freed star is an ordinary star now and falls like any other.
    EXPECT_EQ(iced->getIndexI(), 9);
    EXPECT_EQ(iced->getIndexJ(), 0);
}

TEST_F(StarMatrixTest, EveryRemovedStarPlaysOneShatter) {
    StarMatrix* m = makeBoard(bottom({"RRRRRRRR..", "GBGBGBGB.."}));
    const int before = plays("shatter.mp3");
    tap(m, 8, 0);
    EXPECT_EQ(plays("shatter.mp3") - before, 7);  // eight reds, one became a power star
}

// --- Score, best score, fireworks and boss levels -------------------------------------------

TEST_F(StarMatrixTest, AScoredTapRaisesTheBestScoreAndSavesTheBoard) {
    GAMEDATA* game = GAMEDATA::getInstance();
    // The old best of 10 lies below the 20 points of the red pair. The record flag is lowered only
    // after the board is built, so it is the tap that has to raise it.
    game->setHistoryScore(10);
    StarMatrix* m = makeBoard(bottom({"GB........", "RRG.....BB"}));
    UserData::setNewRecord(false);
    tap(m, 9, 0);
    EXPECT_EQ(game->getCurScore(), 20);
    EXPECT_EQ(game->getHistoryScore(), 20);
    EXPECT_TRUE(UserData::IsNewRecord());
    // The grid has its final indices as soon as tap returns, and only the drawn positions lag
    // behind. The stored board is therefore the closed-up row "GBGBB", not the one with the gap.
    EXPECT_EQ(UserData::getData(), BoardBlobs::encodeColors(m->grid()));
    EXPECT_EQ(UserData::getScore(), 20);
    EXPECT_EQ(layer()->callsOf("boardCleared"),
              std::vector<std::string>{"boardCleared scored 20 20 linked 2"})
        << "the screens are told once, after the store";
}

TEST_F(StarMatrixTest, FireworksStartOncePerBoardOnReachingTheTargetAndStopAfterFiveSeconds) {
    GAMEDATA* game = GAMEDATA::getInstance();
    game->setCurScore(980);  // level 1: the target is 1000
    StarMatrix* m = makeBoard(bottom({"GB......YY", "RRG.....BB"}));
    tap(m, 9, 0);  // 1000: reached, although equal
    // Equality is enough for reaching the target and starting the fireworks. Passing the level is
    // stricter and needs a score above the target.
    EXPECT_TRUE(m->isTargetReached());
    frames(1);
    EXPECT_NE(m->getActionByTag(StarMatrix::kLowFireworkTag), nullptr);
    EXPECT_NE(m->getActionByTag(StarMatrix::kHighFireworkTag), nullptr);
    const size_t running = m->getNumberOfRunningActions();
    tap(m, 8, 8);  // the yellows
    frames(1);
    EXPECT_EQ(m->getNumberOfRunningActions(), running);
    // Together with the two single frames above this makes 300 since the first tap, which is five
    // seconds; both actions must be gone by then.
    frames(298);
    EXPECT_EQ(m->getActionByTag(StarMatrix::kLowFireworkTag), nullptr);
    EXPECT_EQ(m->getActionByTag(StarMatrix::kHighFireworkTag), nullptr);
    const int fireworkSounds =
        plays("fireworks_01.mp3") + plays("fireworks_02.mp3") + plays("fireworks_03.mp3");
    EXPECT_GT(fireworkSounds, 0);
}

TEST_F(StarMatrixTest, OnABossLevelStarsHitTheBossInsteadOfScoring) {
    GAMEDATA* game = GAMEDATA::getInstance();
    game->setCurLevel(4);  // level 5
    StarMatrix* m = makeBoard(bottom({"GB........", "RRRG...BB."}));
    // This is the damage the boss has already taken. The three reds add 5 * 3 * 3 = 45, so 145 is
    // stored while the layer still stands at 100, and each of the three bullets carries 15.
    layer()->damage = 100;
    tap(m, 9, 0);
    EXPECT_EQ(game->getCurScore(), 0);
    EXPECT_EQ(UserData::getScore(), 0);
    // Stored at once as the clear leaves the board, with the damage of its bullets still in
    // the air: a game resumed from here has the boss as they will leave it.
    EXPECT_EQ(UserData::getData(), BoardBlobs::encodeColors(board(bottom({"GBGBB....."}))));
    EXPECT_EQ(UserData::getBossDamage(), 145);
    EXPECT_TRUE(floatingNumbers(m).empty());
    // The hit is due after 0.9 s, which is 54 frames, so nothing may have landed after 53.
    frames(53);
    EXPECT_TRUE(layer()->callsOf("onAttrackBoss").empty());
    frames(1);  // 0.9 s after the clear
    EXPECT_EQ(layer()->callsOf("onAttrackBoss"), std::vector<std::string>(3, "onAttrackBoss 15"));
    // Landed, they are the boss's own damage and count once.
    m->saveData();
    // Counting the landed bullets a second time would store 190.
    EXPECT_EQ(UserData::getBossDamage(), 145);

    // With the boss dead a clear must not report any hit. The recorded calls are emptied first, as
    // the three hits from above would still be among them, and the 60 frames below reach past the
    // 54 a bullet needs.
    layer()->bossDead = true;
    layer()->calls.clear();
    tap(m, 9, 4);  // the blues, now in columns 3 and 4
    frames(60);
    EXPECT_TRUE(layer()->callsOf("onAttrackBoss").empty());
}

TEST_F(StarMatrixTest, BossBulletsFlyToWhereTheOwnerSaysTheBossStands) {
    GAMEDATA::getInstance()->setCurLevel(4);  // level 5
    StarMatrix* m = makeBoard(bottom({"GB........", "RRRG...BB."}));
    // Picks the bullets out of the board's children by their image, since the stars are children
    // too. The references keep the sprites readable after the board has dropped them, which the
    // check of their end position relies on.
    auto bullets = [m]() {
        std::vector<zv::RefPtr<zv::Sprite>> found;
        for (zv::Node* child : m->getChildren()) {
            auto* sprite = dynamic_cast<zv::Sprite*>(child);
            if (sprite && sprite->getImageName() == "icon_bullet.png") found.emplace_back(sprite);
        }
        return found;
    };
    struct Case {
        bool aimed;
        zv::Vec2 world;
        int column;
        size_t stars;
    };
    // Without an aim the bullets end above the board's centre, 30 units below the screen's top.
    const float top = zv::Director::getInstance()->getVisibleSize().height;
    // The board is ten columns wide, so five star widths give its middle. Taking off the board's
    // origin turns the screen height into the board's own space, and the conversion then gives the
    // world point the layer would name.
    const zv::Vec2 centre =
        m->convertToWorldSpace(zv::Vec2(5 * Star::getStarWith(), top - m->boardOrigin().y - 30));
    // The three reds, then the two blues of the closed-up row ("GBGBB").
    for (const Case& c : {Case{false, centre, 0, 3}, Case{true, zv::Vec2(120, top - 80), 3, 2}}) {
        // The aim has to be in place before the tap that fires the bullets. The calls are emptied
        // as well, so that the hits counted below belong to this case alone.
        layer()->aimAtBoss = c.aimed;
        layer()->bossAim = c.world;
        layer()->calls.clear();
        tap(m, 9, c.column);
        // After one frame the bullets are in the air and can be collected; the 53 frames that
        // follow complete the 54 of the flight.
        frames(1);
        const auto flying = bullets();
        ASSERT_EQ(flying.size(), c.stars);
        frames(53);  // the hit, 0.9 s after the clear
        ASSERT_EQ(layer()->callsOf("onAttrackBoss").size(), c.stars);
        for (const auto& bullet : flying) {
            EXPECT_EQ(bullet->getParent(), nullptr) << "removed once it hit";
            const zv::Vec2 end = m->convertToWorldSpace(bullet->getPosition());
            EXPECT_NEAR(end.x, c.world.x, 0.01f);
            EXPECT_NEAR(end.y, c.world.y, 0.01f);
        }
        frames(10);
    }
}

// --- Power stars ---------------------------------------------------------------------------

TEST_F(StarMatrixTest, ARowMissileClearsItsRowAndOnlyBreaksTheIceInIt) {
    StarMatrix* m = makeBoard(bottom({"HGRBgRBGRB"}));
    // All ten cells count, the missile and the iced star included: 5 * 10 * 10 = 500. Nine numbers
    // float because the iced star shows none. It stays on the board without its ice and closes up
    // from column 4 to column 0.
    zv::RefPtr<Star> iced = m->getStar(9, 4);
    tap(m, 9, 0);
    EXPECT_EQ(GAMEDATA::getInstance()->getCurScore(), 500) << "the iced star counts";
    EXPECT_EQ(floatingNumbers(m), std::vector<std::string>(9, "50")) << "but shows nothing";
    EXPECT_FALSE(iced->isIce());
    EXPECT_TRUE(boardIs(m->grid(), bottom({"G........."})));
}

// The square around (8, 1) holds nine stars, so 5 * 9 * 9 = 405 and "45" for each. The two
// missiles in it are counted now but stay on the board until their turn, and the rest closes up to
// "HVPX".
TEST_F(StarMatrixTest, ABombStarFiresTheCaughtPowerStarsInTurnAndTheirCatchStays) {
    // The bomb's square holds a row and a column missile; the row missile's row holds another
    // bomb star, which nothing fires.
    StarMatrix* m = makeBoard(bottom({"GRB.......", "HXV.......", "RBGPX....."}));
    GAMEDATA* game = GAMEDATA::getInstance();
    tap(m, 8, 1);
    EXPECT_EQ(game->getCurScore(), 405);
    EXPECT_EQ(floatingNumbers(m), std::vector<std::string>(9, "45"));
    EXPECT_TRUE(boardIs(m->grid(), bottom({"HVPX......"})));
    frames(1);
    EXPECT_EQ(game->getCurScore(), 405);
    frames(1);  // the row missile, one frame after its turn
    // The row now holds H, V, P and X, so the shot scores 5 * 4 * 4 = 80. It takes away the
    // missile itself and the P; the V still waits for its turn, and the X is counted but left
    // standing.
    EXPECT_EQ(game->getCurScore(), 405 + 80);
    EXPECT_TRUE(boardIs(m->grid(), bottom({"VX........"})));
    // Turns are 42 frames apart, which puts the second shot on frame 43 after the tap: 1 + 1 + 40
    // + 1. The missile is alone in its column by then and scores 5 for itself.
    frames(40);
    EXPECT_EQ(game->getCurScore(), 485);
    frames(1);  // the column missile, 0.7 s after its predecessor's turn
    EXPECT_EQ(game->getCurScore(), 485 + 5);
    EXPECT_TRUE(boardIs(m->grid(), bottom({"X........."})));
    // This is time enough for several more turns, so a bomb star that had been queued by the row
    // missile would have gone off by now.
    frames(300);
    EXPECT_TRUE(boardIs(m->grid(), bottom({"X........."})));
    EXPECT_FALSE(m->isAutoToolRunning());
    EXPECT_FALSE(m->isMatrixEnded()) << "a power star is left";
    EXPECT_NE(m->getStar(9, 0)->getActionByTag(Star::kTipEffectTag), nullptr);
}

TEST_F(StarMatrixTest, AChainFiresAtMostFivePowerStars) {
    // The row holds eight stars, so the tap scores 5 * 8 * 8 = 320, but only the H and the G leave
    // it. Of the six caught column missiles five get a turn, each alone in its column for 5
    // points, and the sixth remains.
    StarMatrix* m = makeBoard(bottom({"HVVVVVVG.."}));
    tap(m, 9, 0);
    EXPECT_EQ(GAMEDATA::getInstance()->getCurScore(), 320);
    // The first shot falls on frame 2 and the other four follow 42 frames apart. A sixth would
    // come at 2 + 5 * 42 = 212, well within the 230 frames run here, so its absence is really
    // tested.
    frames(2 + 4 * 42 + 60);
    EXPECT_EQ(GAMEDATA::getInstance()->getCurScore(), 320 + 5 * 5);
    EXPECT_TRUE(boardIs(m->grid(), bottom({"V........."})));
    EXPECT_FALSE(m->isAutoToolRunning());
}

// --- Compaction and the glide ---------------------------------------------------------------

TEST_F(StarMatrixTest, CompactionLetsStarsFallAndClosesEmptyColumns) {
    struct Case {
        const char* name;
        Rows before, after;
    } cases[] = {
        {"holes in one column",
         {"..........", "..........", "..........", "..........", "..........", "P.........",
          "..........", "Y.........", "..........", "R........."},
         bottom({"P.........", "Y.........", "R........."})},
        {"one empty column", bottom({"GR.BGRBGRB", "RG.GBGRBGR"}),
         bottom({"GRBGRBGRB.", "RGGBGRBGR."})},
        {"two empty columns", bottom({"GR..BGRBGR", "RG..GBGRBG"}),
         bottom({"GRBGRBGR..", "RGGBGRBG.."})},
        {"empty columns at the right edge", bottom({"GRBGRBGR..", "RGBGRBGR.."}),
         bottom({"GRBGRBGR..", "RGBGRBGR.."})},
        {"an iced star falls and keeps its ice", bottom({"r.........", "..........", "RG........"}),
         bottom({"r.........", "RG........"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StarMatrix* m = makeBoard(c.before);
        // The built board still has its holes; this call closes them. In the first case P drops
        // from row 5 to 7 and Y from 7 to 8, while R stays in row 9.
        m->adjustMatrix();
        EXPECT_TRUE(boardIs(m->grid(), c.after));
        for (int i = 0; i < 10; ++i) {
            for (int j = 0; j < 10; ++j) {
                if (Star* s = m->getStar(i, j)) {
                    // Each star keeps its own copy of its cell and its target, and both must agree
                    // with the grid: a stale target would send the glide to the wrong place.
                    EXPECT_EQ(s->getIndexI(), i);
                    EXPECT_EQ(s->getIndexJ(), j);
                    EXPECT_EQ(s->getDesPosition(), StarMatrix::getPositionByIndex(i, j));
                }
            }
        }
        m->removeFromParent();
    }
}

TEST_F(StarMatrixTest, MovedStarsGlideTwelveUnitsAFrameAndStopOnTheirCells) {
    StarMatrix* m =
        makeBoard({"..........", "..........", "..........", "..........", "..........",
                   "P.........", "..........", "Y.........", "..........", "R........."});
    // The star has its new index at once, but its drawn position does not change until frames
    // pass. From row 5 to row 7 are two cells of 65, so 130 units lie ahead.
    zv::RefPtr<Star> p = m->getStar(5, 0);
    m->adjustMatrix();
    EXPECT_EQ(p->getIndexI(), 7);
    const float startY = p->getPositionY();
    const float targetY = StarMatrix::getPositionByIndex(7, 0).y;
    EXPECT_EQ(startY - targetY, 130);
    step(m, 10);
    EXPECT_EQ(p->getPositionY(), startY - 120);
    // Eleven full steps would make 132. The last one is cut to the 10 units that are left, so the
    // star does not run past its cell, and a further frame leaves it there.
    step(m, 1);
    EXPECT_EQ(p->getPositionY(), targetY);
    step(m, 1);
    EXPECT_EQ(p->getPositionY(), targetY);
}

TEST_F(StarMatrixTest, ClosingAColumnGlidesStarsLeftInSixFrames) {
    StarMatrix* m = makeBoard(bottom({"GR.BGRBGRB", "RG.GBGRBGR"}));
    zv::RefPtr<Star> moved = m->getStar(9, 3);
    // Column 2 is empty, so the star from column 3 has one cell of 65 to travel. Five steps of 12
    // make 60, and the sixth is cut to the remaining 5.
    const float startX = moved->getPositionX();
    m->adjustMatrix();
    EXPECT_EQ(moved->getDesPosition().x, startX - 65);
    step(m, 5);
    EXPECT_EQ(moved->getPositionX(), startX - 60);
    step(m, 1);
    EXPECT_EQ(moved->getPositionX(), startX - 65);
}

TEST_F(StarMatrixTest, NewStarsStartAboveTheirCellsAndGlideDownInThreeFrames) {
    // Uses createWithGrid because the stars of makeBoard already stand on their cells. Here they
    // begin 32 units above: two steps of 12 leave 8, and the third covers the rest.
    StarMatrix* m = StarMatrix::createWithGrid(layer(), board(bottom({"RR........"})));
    layer()->addChild(m);
    Star* s = m->getStar(9, 0);
    const zv::Vec2 centre = StarMatrix::getPositionByIndex(9, 0);
    EXPECT_EQ(s->getPosition(), centre + zv::Vec2(0, 32));
    step(m, 2);
    EXPECT_EQ(s->getPositionY(), centre.y + 8);
    step(m, 1);
    EXPECT_EQ(s->getPosition(), centre);
}

// --- Level end, tips and hints --------------------------------------------------------------

TEST_F(StarMatrixTest, EndTestCountsPowerStarsAsMovesAndIceAsNoPartner) {
    // The two answers differ in how they treat power stars. readyEnd holds once no two equal free
    // stars touch, even with a power star left; isEnded also needs every usable power star gone.
    // So "GBH" is ready but not ended, while in "Gh" the ice makes the missile useless and both
    // hold. Two adjacent row missiles count as a pair, so "HH" is not even ready.
    struct Case {
        const char* name;
        Rows rows;
        bool ended, ready;
    } cases[] = {
        {"the only pair lies next to a power star", bottom({"GH........", "RRB......."}), false,
         false},
        {"two adjacent row missiles", bottom({"HH........"}), false, false},
        {"a single power star", bottom({"GBH......."}), false, true},
        {"an iced twin is no partner", bottom({"Rr........"}), true, true},
        {"an iced power star cannot be used", bottom({"Gh........"}), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StarMatrix* m = makeBoard(c.rows);
        EXPECT_EQ(m->isEnded(), c.ended);
        EXPECT_EQ(m->readyEnd(), c.ready);
        EXPECT_EQ(m->isMatrixEnded(), c.ended) << "a board built without a move ends at once";
        m->removeFromParent();
    }
}

TEST_F(StarMatrixTest, AClearThatLeavesOnlyAPowerStarMakesItPulse) {
    // Once the reds are gone no pair is left: the greens at (8, 0) and (9, 1) touch only by a
    // corner. The missile is the one move remaining, so the board goes on, and only a star that
    // can still be used may pulse.
    StarMatrix* m = makeBoard(bottom({"GRR......H", "BGB......P"}));
    tap(m, 8, 1);
    EXPECT_FALSE(m->isMatrixEnded());
    Star* missile = m->getStar(8, 3);  // column 9 closed up to column 3
    ASSERT_NE(missile, nullptr);
    EXPECT_EQ(missile->getColor(), StarCode::RowMissile);
    EXPECT_NE(missile->getActionByTag(Star::kTipEffectTag), nullptr);
    EXPECT_EQ(m->getStar(9, 0)->getActionByTag(Star::kTipEffectTag), nullptr);
}

TEST_F(StarMatrixTest, TheLastClearEndsTheBoardOnceAndReportsTheStarsLeftATenthLater) {
    // The two reds go, G and B drop to row 9, and the six stars that remain have no equal
    // neighbours.
    StarMatrix* m = makeBoard(bottom({"GBPY......", "RRGB......"}));
    LogCapture log;
    tap(m, 9, 0);
    EXPECT_TRUE(m->isMatrixEnded());
    EXPECT_EQ(log.count("ENDED"), 1);
    EXPECT_TRUE(layer()->callsOf("floatLeftStarMsg").empty());
    // The board is marked as ended within the tap, but the report follows 0.1 s later, on the
    // sixth frame. The 30 frames after that would show a second report.
    frames(5);
    EXPECT_TRUE(layer()->callsOf("floatLeftStarMsg").empty());
    frames(1);
    EXPECT_EQ(layer()->callsOf("floatLeftStarMsg"), std::vector<std::string>{"floatLeftStarMsg 6"});
    frames(30);
    EXPECT_EQ(layer()->callsOf("floatLeftStarMsg").size(), 1u);
    EXPECT_EQ(log.count("ENDED"), 1);
}

TEST_F(StarMatrixTest, ABoardBuiltWithoutAMoveEndsAtOnceAndIsNotSaved) {
    LogCapture log;
    // All 100 cells are filled and no two neighbours match. The end is found during creation, so
    // the report is there without a single frame, and the stored board stays empty.
    StarMatrix* m = StarMatrix::createWithGrid(layer(), board(noPairs()));
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->isMatrixEnded());
    EXPECT_EQ(layer()->calls, std::vector<std::string>{"floatLeftStarMsg 100"});
    EXPECT_EQ(log.count("ENDED"), 1);
    EXPECT_TRUE(UserData::getData().empty());
}

TEST_F(StarMatrixTest, TheHintPulsesTheFirstClearableGroupInReadingOrder) {
    // The search goes row by row from the top. In row 1 the iced star cannot start a group and the
    // free one beside it has no free partner. The pair in row 3 then wins over the group of three
    // in row 6, because the first group counts and not the largest.
    Rows rows = noPairs();
    rows[1].replace(0, 2, "yY");  // iced: no hint starts here
    rows[3].replace(4, 2, "YY");
    rows[6].replace(0, 3, "YYY");
    StarMatrix* m = makeBoard(rows);
    m->tipStarList();
    for (int i = 0; i < 10; ++i) {
        for (int j = 0; j < 10; ++j) {
            const bool hinted = i == 3 && (j == 4 || j == 5);
            Star* s = m->getStar(i, j);
            EXPECT_EQ(s->getActionByTag(Star::kTipEffectTag) != nullptr, hinted) << i << ", " << j;
            // The group is remembered in the tip list; no star may be left carrying the tip mark
            // once the search is over.
            EXPECT_FALSE(s->isTipSelected());
        }
    }
    EXPECT_EQ(m->getTipList().size(), 2u);
    // Five pulses of 1.5 s make 450 frames: the action must still run on frame 449, be gone on the
    // next, and leave the star at its normal size.
    frames(449);  // five pulses of 1.5 s
    EXPECT_NE(m->getStar(3, 4)->getActionByTag(Star::kTipEffectTag), nullptr);
    frames(1);
    EXPECT_EQ(m->getStar(3, 4)->getActionByTag(Star::kTipEffectTag), nullptr);
    EXPECT_EQ(m->getStar(3, 4)->getScale(), 1.0f);
}

TEST_F(StarMatrixTest, ATapEndsTheHint) {
    // The yellows in row 8 are met before the reds in row 9, so they get the hint. The tap clears
    // the reds, which leaves the hinted star on the board and the plain pointer to it usable.
    StarMatrix* m = makeBoard(bottom({"GBYY......", "RRGB......"}));
    m->tipStarList();
    Star* hinted = m->getStar(8, 2);
    ASSERT_NE(hinted->getActionByTag(Star::kTipEffectTag), nullptr);
    // A pulse lasts 90 frames, so this stops it partway. Ending the hint has to put the scale back
    // to 1 as well as remove the action.
    frames(20);
    tap(m, 9, 0);
    EXPECT_TRUE(m->getTipList().empty());
    EXPECT_EQ(hinted->getActionByTag(Star::kTipEffectTag), nullptr);
    EXPECT_EQ(hinted->getScale(), 1.0f);
}

TEST_F(StarMatrixTest, AHintSearchThatFindsNothingLeavesTheHintListEmpty) {
    // Each of these has stars that start a search and fail it: a lonely star beside an iced one
    // of its colour, an iced star beside a free one, a grey pair.
    const Rows cases[] = {bottom({"Rr........"}), bottom({"rR........"}), bottom({"##........"}),
                          bottom({"RrGgB....."})};
    for (const Rows& rows : cases) {
        // Only the bottom row holds stars, so it serves as the name of the case.
        SCOPED_TRACE(rows[9]);
        StarMatrix* m = makeBoard(rows);
        m->tipStarList();
        EXPECT_TRUE(m->getTipList().empty());
        // Five columns cover the widest case, "RrGgB"; the null check passes over the empty cells
        // of the shorter ones.
        for (int j = 0; j < 5; ++j) {
            if (Star* s = m->getStar(9, j)) {
                EXPECT_EQ(s->getActionByTag(Star::kTipEffectTag), nullptr) << j;
            }
        }
        m->removeFromParent();
    }
}

// A board save the disk cannot take is not lost: it waits in memory, the line says so, and the
// next save that the disk takes writes it.
TEST_F(StarMatrixTest, ASaveTheDiskCannotTakeIsSaidToWaitAndGoesWithTheNext) {
    DiskFaultVfs vfs;
    zv::SettingsStore& store = zv::SettingsStore::getInstance();
    zv::SettingsStore::Options options;
    options.vfs = DiskFaultVfs::kName;
    // The store is opened on the fault VFS first, so that the faults set later reach its writes.
    ASSERT_TRUE(store.open(dataDir().path(), options));
    StarMatrix* m = makeBoard(bottom({"GB........", "RRG.....BB"}));
    vfs.set(DiskFaultVfs::Fault::Full);
    // The log was grown ahead of its commits: they fill its room first.
    for (int n = 0;
         n < 5000 && UserData::storeHealth().state != zv::SettingsStore::Health::State::Failing;
         ++n)
        UserData::setGold(n);
    // The tap below only tests a waiting save if the store is failing by now, so the test stops
    // here when the loop ran out without reaching that state.
    ASSERT_EQ(UserData::storeHealth().state, zv::SettingsStore::Health::State::Failing);
    // Capturing starts after the store was driven to failure. Two board saves follow, that of the
    // tap and the explicit one, and the message must still come once.
    LogCapture log;
    tap(m, 9, 0);
    // A save of its own, as at the level's start or when a tool places its stars.
    m->saveData();
    EXPECT_EQ(log.count("board: the save did not reach the file; it is kept in memory"), 1)
        << log.joined();
    EXPECT_EQ(log.count("stands"), 0) << log.joined();
    // The new score can be read back although the file does not have it yet.
    EXPECT_EQ(UserData::getScore(), 20);
    vfs.set(DiskFaultVfs::Fault::None);
    // This save meets a working disk and has to carry the waiting data along.
    tap(m, 9, 3);  // the blues, closed up to the left
    EXPECT_EQ(UserData::storeHealth().state, zv::SettingsStore::Health::State::Writable);
    store.close();
    // Opened without the fault options, so the values come from the file as on a new start, and
    // the store no longer uses the local vfs when that goes out of scope.
    ASSERT_TRUE(store.open(dataDir().path()));
    EXPECT_EQ(UserData::getScore(), 40);
    // The stored board is the closed-up one. A copy of the grid is compacted for the comparison,
    // so the live board is not touched.
    EXPECT_EQ(UserData::getData(), BoardBlobs::encodeColors([&] {
                  BoardGrid g = m->grid();
                  BoardRules::compact(g);
                  return g;
              }()));
}

TEST_F(StarMatrixTest, TheScreensAreToldOfAClearOnceItIsStored) {
    StarMatrix* m = makeBoard(bottom({"GB........", "RRG.....BB"}));
    std::vector<std::string> storedWhenTold;
    // Runs inside the clear and reads the store at that moment. A layer told before the save would
    // still find the old score and the old board here.
    layer()->whenCleared = [&](const BoardClear& clear) {
        storedWhenTold.push_back(std::to_string(UserData::getScore()) + " " +
                                 std::to_string(clear.score));
        EXPECT_EQ(UserData::getData(), BoardBlobs::encodeColors([&] {
                      BoardGrid g = m->grid();
                      BoardRules::compact(g);
                      return g;
                  }()));
    };
    tap(m, 9, 0);
    // The pair of blues has closed up to the left by now.
    tap(m, 9, 3);
    // Each entry holds the stored score and then the score passed with the clear. The second reads
    // 40 because both are running totals; that clear alone brought 20.
    EXPECT_EQ(storedWhenTold, (std::vector<std::string>{"20 20", "40 40"}));
    // The handler holds references to locals of this test, so it is taken off the layer before
    // they go out of scope.
    layer()->whenCleared = nullptr;
}

TEST_F(StarMatrixTest, DuringTheFirstLevelGuideTheHintPulsesNothing) {
    UserData::setFirstUsedFlag(true);  // level index 0 of a new player
    StarMatrix* m = makeBoard(bottom({"GBYY......", "RRGB......"}));
    m->tipStarList();
    // The guide does not stop the search: the yellow pair is found and listed as usual, and only
    // the pulse is withheld.
    EXPECT_EQ(m->getTipList().size(), 2u);
    EXPECT_EQ(m->getStar(8, 2)->getActionByTag(Star::kTipEffectTag), nullptr);
}

// --- Freezing and the level decision --------------------------------------------------------

TEST_F(StarMatrixTest, FreezingGreysEveryStarAndRemembersItsColour) {
    StarMatrix* m = makeBoard(bottom({"GBr.......", "RPYB......"}));
    m->setGrey();
    EXPECT_TRUE(m->isStarGrey(8, 2));
    // The red at (8, 2) was iced before the freeze and must still report its own colour, just like
    // the free purple at (9, 1).
    EXPECT_EQ(m->perColor(8, 2), StarCode::Red);
    EXPECT_EQ(m->perColor(9, 1), StarCode::Purple);
    EXPECT_FALSE(m->isStarGrey(7, 0));
    // An empty cell and a row outside the board get the same answer, so a caller can ask for any
    // index without checking it first.
    EXPECT_EQ(m->perColor(7, 0), Star::kNoPerColor);
    EXPECT_EQ(m->perColor(-1, 3), Star::kNoPerColor);
    EXPECT_FALSE(m->isAllGrey()) << "stars were cleared on this board";
    // A grey star refuses to be selected, so the flag must still be off after the call.
    m->getStar(9, 0)->setSelected(true);
    EXPECT_FALSE(m->getStar(9, 0)->isSelected());
}

TEST_F(StarMatrixTest, TheLevelIsPassedOnlyAboveTheTargetOrWithTheBossDead) {
    // On an ordinary level the score has to exceed the target: 8560 fails and 8561 passes. On the
    // boss level, index 4, the score has no say: 100000 fails with the boss alive and 0 passes
    // with it dead. A board still full of stars ends the game whatever the score.
    struct Case {
        const char* name;
        int level;
        int score;
        bool bossDead;
        bool full;
        std::string call;
    } cases[] = {
        {"a score equal to the target fails", 5, 8560, false, false, "gotoGameOver"},
        {"one point above passes", 5, 8561, false, false, "gotoNextLevel"},
        {"a boss alive fails", 4, 100000, false, false, "gotoGameOver"},
        {"a dead boss passes", 4, 0, true, false, "gotoNextLevel"},
        {"nothing cleared ends the game", 5, 100000, false, true, "gameOver"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GAMEDATA* game = GAMEDATA::getInstance();
        game->setCurLevel(c.level);
        game->setCurScore(c.score);
        // No case uses 77 as its level, so finding it afterwards shows that a failed level did not
        // write the stored one.
        UserData::setLevel(77);
        layer()->bossDead = c.bossDead;
        StarMatrix* m = makeBoard(c.full ? noPairs() : bottom({"GBGB......", "BGBG......"}));
        // A board without a move already reports its stars left while it is built. Emptying the
        // calls here leaves only the decision itself to compare.
        layer()->calls.clear();
        int levelUpdates = 0;
        zv::EventListenerCustom* listener =
            GameEvent::regEvent(LevelUpdate, [&](zv::EventCustom*) { ++levelUpdates; });
        LogCapture log;
        // The decision is made within this call, so no frames are needed before the checks.
        m->setGrey();
        // The listener counts into a local variable and has to be removed before that goes out of
        // scope at the end of the case.
        GameEvent::unregEvent(listener);
        EXPECT_EQ(layer()->calls, std::vector<std::string>{c.call});
        const bool passed = c.call == "gotoNextLevel";
        EXPECT_EQ(game->getCurLevel(), passed ? c.level + 1 : c.level);
        // On a pass the game moves on to the next index, while the stored level is the one just
        // passed.
        EXPECT_EQ(UserData::getLevel(), passed ? c.level : 77);
        EXPECT_EQ(levelUpdates, passed ? 1 : 0);
        EXPECT_EQ(log.count("GAME OVER"), c.call == "gameOver" ? 1 : 0);
        m->removeFromParent();
    }
}

TEST_F(StarMatrixTest, IcedStarsAreShownOrHiddenTogether) {
    StarMatrix* m = makeBoard(bottom({"Gr........", "RRb......."}));
    // Despite its name this acts on the iced stars: the reds and the green without ice stay
    // visible.
    m->setGreyVisible(false);
    EXPECT_FALSE(m->getStar(8, 1)->isVisible());
    EXPECT_FALSE(m->getStar(9, 2)->isVisible());
    EXPECT_TRUE(m->getStar(8, 0)->isVisible());
    m->setGreyVisible(true);
    EXPECT_TRUE(m->getStar(8, 1)->isVisible());
}

// --- The saved board ------------------------------------------------------------------------

TEST_F(StarMatrixTest, ABuiltBoardIsSavedByteForByteAndRestoredAsItWas) {
    GAMEDATA* game = GAMEDATA::getInstance();
    game->setCurLevel(3);
    game->setCurScore(1234);
    const Rows rows = bottom({"....X.....", "rGBVh.....", "RRgPBH...."});
    StarMatrix* built = makeBoard(rows);
    // The blobs hold one byte per cell at index i * 10 + j, so 84 is row 8, column 4. An empty
    // cell is 255, and an iced star keeps its real colour with a 1 at the same index of the ice
    // blob.
    const UserData::Blob colours = UserData::getData();
    const UserData::Blob ice = UserData::getIceData();
    ASSERT_EQ(colours.size(), 100u);
    ASSERT_EQ(ice.size(), 100u);
    EXPECT_EQ(colours[80], StarCode::Red);
    EXPECT_EQ(ice[80], 1);
    EXPECT_EQ(colours[84], StarCode::RowMissile);
    EXPECT_EQ(ice[84], 1);
    EXPECT_EQ(colours[74], StarCode::BombStar);
    EXPECT_EQ(colours[0], 255);
    EXPECT_EQ(colours[99], 255);
    EXPECT_EQ(ice[91], 0);
    EXPECT_EQ(UserData::getLevel(), 3);
    EXPECT_EQ(UserData::getScore(), 1234);
    // The starting ice, for a relive.
    const UserData::Blob levelIce = UserData::getLevelIceData();
    const UserData::Blob levelIceColours = UserData::getLevelIceColorData();
    EXPECT_EQ(levelIce, ice);
    // The starting ice has its own colour blob, where the free blue at (8, 2) is written as 100
    // and the iced green at (9, 2) with its colour.
    EXPECT_EQ(levelIceColours[82], 100);
    EXPECT_EQ(levelIceColours[92], StarCode::Green);

    // Built with no grid and the last argument true, the board has to come from the stored data
    // alone.
    StarMatrix* restored = StarMatrix::create(layer(), nullptr, true);
    ASSERT_NE(restored, nullptr);
    layer()->addChild(restored);
    EXPECT_TRUE(boardIs(restored->grid(), rows));
    // The iced star also remembers its colour as the earlier one, which a free star does not.
    EXPECT_EQ(restored->getStar(8, 0)->getPerColor(), StarCode::Red);
    EXPECT_EQ(restored->getStar(8, 1)->getPerColor(), Star::kNoPerColor);
    // A restored star starts 32 units above its cell and glides in like a new one.
    EXPECT_EQ(restored->getStar(9, 0)->getPosition(),
              StarMatrix::getPositionByIndex(9, 0) + zv::Vec2(0, 32));
    // Saving the restored board at once must give the same bytes, so nothing is lost or changed on
    // the way through the store.
    restored->saveData();
    EXPECT_EQ(UserData::getData(), colours);
    EXPECT_EQ(UserData::getIceData(), ice);
    EXPECT_EQ(restored->getLevelScore(), 1234);
    (void)built;
}

// The points of quick clears share one lane to the score, and a flight that starts nearer the
// lane's end runs slower: the one that comes into view retires those still in the air, so no
// two ever meet on the way, and each is seen.
TEST_F(StarMatrixTest, PointsOfQuickClearsNeverMeetOnTheirWayToTheScore) {
    // Three groups can be tapped: the reds at the top left, five reds in row 5 and the greens at
    // the bottom right. They share no column, so clearing one does not move the others and the
    // listed cells hold in any order.
    const Rows rows = {"RRBYPBYPBY", "PBYPBYPBYP", "BYPBYPBYPB", "YPBYPBYPBY", "PBYPBYPBYP",
                       "BYRRRRRYPB", "YPBYPBYPBY", "PBYPBYPBYP", "BYPBYPBYPB", "YPBYPBYPGG"};
    struct Tap {
        GridCell cell;
        int framesAfter;
    };
    struct Case {
        const char* name;
        std::vector<Tap> taps;
    } cases[] = {
        // Far from the lane first, then next to its end a tenth of a second later.
        {"far then near", {{{9, 8}, 6}, {{0, 0}, 0}}},
        {"near then far", {{{0, 0}, 6}, {{9, 8}, 0}}},
        // A praised clear's points wait for its word; a plain clear half a second later.
        {"praised then plain", {{{5, 2}, 30}, {{9, 8}, 0}}},
        {"three in a row", {{{9, 8}, 3}, {{5, 2}, 3}, {{0, 0}, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StarMatrix* m = makeBoard(rows);
        std::vector<const zv::Node*> flown;
        // Collects the score labels that are visible in this frame and compares each pair once.
        // Hidden labels, such as points still waiting for their word, take up no room and do not
        // count as flown until they appear.
        auto check = [&](int frame) {
            std::vector<std::pair<const zv::Node*, zv::Rect>> shown;
            for (const zv::Node* n : m->getChildren()) {
                auto* label = dynamic_cast<const zv::LabelAtlas*>(n);
                if (!label || label->getCharMapFile() != "number_getscore.png" ||
                    !label->isVisible())
                    continue;
                shown.push_back({label, label->getWorldBoundingBox()});
                if (std::find(flown.begin(), flown.end(), label) == flown.end())
                    flown.push_back(label);
            }
            for (size_t a = 0; a < shown.size(); ++a)
                for (size_t b = a + 1; b < shown.size(); ++b)
                    EXPECT_FALSE(shown[a].second.intersectsRect(shown[b].second))
                        << "two flying scores meet at frame " << frame;
        };
        int frame = 0;
        for (const Tap& t : c.taps) {
            tap(m, t.cell.i, t.cell.j);
            for (int k = 0; k < t.framesAfter; ++k, ++frame) {
                step(m, 1);
                check(frame);
            }
        }
        // Six more seconds let the last flights finish, and each frame is still checked for a
        // meeting.
        for (int k = 0; k < 6 * 60; ++k, ++frame) {
            step(m, 1);
            check(frame);
        }
        // One label is expected for each clear. A flight that is retired early still counts, as
        // long as it was visible in at least one frame.
        EXPECT_EQ(flown.size(), c.taps.size()) << "every clear's points flew";
        EXPECT_TRUE(std::none_of(m->getChildren().begin(), m->getChildren().end(),
                                 [](const zv::Node* n) {
                                     auto* l = dynamic_cast<const zv::LabelAtlas*>(n);
                                     return l && l->getCharMapFile() == "number_getscore.png";
                                 }))
            << "and all of them have arrived";
        m->removeFromParent();
    }
}

}  // namespace
