/*
 * Runs the board's tools, power stars, colour panel and first-level guide against small hand-drawn
 * boards. A typical test builds a board from rows of letters, aims a tool or a tap at a cell,
 * advances a number of frames and compares score, grid, floating numbers and stored data. Row 9 is
 * the bottom row. Capitals are plain colours, lower case is the same colour under ice, # is grey,
 * and H, V and X are the row missile, column missile and bomb star. Score and tool counts live in
 * the GAMEDATA singleton and the saved copy in UserData, so several tests set them before acting.
 * Cross, same colour and chains finish later, so their results need frames to pass.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "rules/BoardBlobs.h"
#include "rules/BoardGenerator.h"
#include "board/StarMatrix.h"
#include "data/UserData.h"
#include "platform/audio/SoundPlayer.h"
#include "platform/scene/Menu.h"
#include "platform/scene/MenuItem.h"
#include "state/GAMEDATA.h"
#include "state/GameUtil.h"
#include "support/BoardFixture.h"
#include "support/LogCapture.h"

namespace {

using Rows = std::vector<std::string>;

// Gives a running total, so a test reads it before acting and checks the difference afterwards.
int plays(const std::string& sound) {
    return zv::SoundPlayer::getInstance().playCount(sound);
}

// The colour panel's five choices, left to right.
std::vector<zv::MenuItem*> panelChoices(const StarMatrix* m) {
    // The choices sit two levels down, inside a Menu that is a child of the panel; panel children
    // that are not menus are passed over. Each child of the menu has to be a MenuItem, because the
    // cast yields null for anything else and the callers dereference the entries.
    std::vector<zv::MenuItem*> items;
    for (zv::Node* child : m->getColorPanel()->getChildren()) {
        if (auto* menu = dynamic_cast<zv::Menu*>(child)) {
            for (zv::Node* item : menu->getChildren())
                items.push_back(dynamic_cast<zv::MenuItem*>(item));
        }
    }
    return items;
}

// Finds a choice by its tag, which is the colour code it applies. The result is null when no
// choice has that code, and the tests call activate() on it directly, so they ask for one of the
// five panel colours.
zv::MenuItem* choice(const StarMatrix* m, int code) {
    for (zv::MenuItem* item : panelChoices(m))
        if (item->getTag() == code) return item;
    return nullptr;
}

// Reads the live score, which for the delayed tools lags behind the one already written to
// UserData.
int score() {
    return GAMEDATA::getInstance()->getCurScore();
}

// Adds nothing to the fixture; it gives these tests their own suite name and serves as the base of
// the guide tests.
class StarMatrixToolsTest : public BoardFixture {};

// --- Bomb ----------------------------------------------------------------------------------

TEST_F(StarMatrixToolsTest, TheBombClearsTheSquareAroundAnyStarClippedToTheGrid) {
    // A blast of n stars scores 5 * n * n, and each star floats 5 * n. At the corner n is 4,
    // giving 80 in all and 20 per star; at (5, 9), in the last column, three rows by two columns
    // give 6, so 180 and 30.
    struct Case {
        const char* name;
        GridCell at;
        int points;
        std::vector<std::string> numbers;
    } cases[] = {
        {"a corner: four cells", {0, 0}, 80, std::vector<std::string>(4, "20")},
        {"an edge: six cells", {5, 9}, 180, std::vector<std::string>(6, "30")},
        {"inside: nine cells", {5, 5}, 405, std::vector<std::string>(9, "45")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The score belongs to the singleton and not to the board, so a new board alone would not
        // bring it back to zero.
        GAMEDATA::getInstance()->setCurScore(0);
        StarMatrix* m = makeBoard(noPairs());
        const int bombs = plays("bomb.mp3");
        EXPECT_TRUE(m->onBomb(cellPoint(c.at.i, c.at.j)));
        EXPECT_EQ(score(), c.points);
        EXPECT_EQ(floatingNumbers(m), c.numbers);
        EXPECT_EQ(m->getLeftStarNum(), 100 - static_cast<int>(c.numbers.size()));
        EXPECT_EQ(plays("bomb.mp3") - bombs, 1);
        m->removeFromParent();
    }
}

TEST_F(StarMatrixToolsTest, ABlastCountsIcedStarsButNotGreyOnesAndGreyStarsShowNothing) {
    // The bomb's square: a grey star and an iced one among plain stars.
    StarMatrix* m = makeBoard(bottom({"GRBP......", "R#rG......", "BPGR......"}));
    // The reference keeps the star valid for the checks below even if the board were to drop it.
    zv::RefPtr<Star> iced = m->getStar(8, 2);
    EXPECT_TRUE(m->onBomb(cellPoint(8, 2)));
    EXPECT_EQ(score(), 5 * 8 * 8) << "eight stars that are not grey";
    EXPECT_EQ(floatingNumbers(m), std::vector<std::string>(8, "40"))
        << "the iced star shows its value, the grey one does not";
    // The blast only frees the iced star: it stays a child of the board, falls to the bottom and
    // slides left beside the untouched column, which is the R in the last row of the expected
    // grid.
    EXPECT_EQ(iced->getParent(), m);
    EXPECT_FALSE(iced->isIce());
    EXPECT_TRUE(boardIs(m->grid(), bottom({"G.........", "R.........", "BR........"})));
}

TEST_F(StarMatrixToolsTest, ToolsAimedAtAnEmptyCellOrOffTheBoardAreRefused) {
    StarMatrix* m = makeBoard(bottom({"GR........", "RGB......."}));
    const BoardGrid before = m->grid();
    // The first point is above the stars, the second is in the bottom row but right of the last
    // filled column, and the third lies off the board.
    const zv::Vec2 points[] = {cellPoint(5, 5), cellPoint(9, 5),
                               StarMatrix::boardOrigin() + zv::Vec2(0, 700)};
    for (const zv::Vec2& p : points) {
        EXPECT_FALSE(m->onBomb(p));
        EXPECT_FALSE(m->onCross(p));
        EXPECT_FALSE(m->onSameColor(p));
        EXPECT_FALSE(m->onMissile(p));
    }
    // A second is longer than the cross's hammer and the same-colour pause, so a refused tool that
    // still had work pending would show up in the checks below.
    frames(60);
    EXPECT_EQ(m->grid(), before);
    EXPECT_FALSE(m->getColorPanel()->isVisible());
    EXPECT_EQ(score(), 0);
}

TEST_F(StarMatrixToolsTest, TheLayerShakesWhenTheBombHasBurntOut) {
    StarMatrix* m = makeBoard(noPairs());
    const zv::Vec2 rest = layer()->getPosition();
    m->onBomb(cellPoint(4, 4));
    // Eight slices of 0.05 s make 0.4 s, or 24 frames at 60 a second. The checks at 22 and 26
    // frames stand on either side of that moment, and by frame 36 the shake is over.
    frames(22);
    EXPECT_EQ(layer()->getNumberOfRunningActions(), 0u);
    frames(4);  // eight slices of 0.05 s
    EXPECT_GT(layer()->getNumberOfRunningActions(), 0u);
    frames(10);
    EXPECT_EQ(layer()->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(layer()->getPosition(), rest) << "the shake ends where it began";
}

TEST_F(StarMatrixToolsTest, TheBombToolStartsAChainOfTheCaughtPowerStars) {
    // The square holds a column missile; the bomb tool is aimed at a plain star.
    StarMatrix* m = makeBoard(bottom({"GRB.......", "BVP.......", "RBGY......"}));
    EXPECT_TRUE(m->onBomb(cellPoint(8, 0)));
    // The square at the left edge holds six stars. The column missile counts as one of them but
    // stays on the grid, because a caught power star is queued to fire and not removed.
    EXPECT_EQ(score(), 5 * 6 * 6);
    // The missile drops to the bottom of its column, column 0 is empty, and everything closes up
    // to the left. The missile therefore fires from column 0 and not from where it was caught.
    EXPECT_TRUE(boardIs(m->grid(), bottom({".B........", ".P........", "VGY......."})));
    frames(2);
    EXPECT_TRUE(m->isAutoToolRunning());
    // By now the missile is alone in its column, so its own blast has n = 1 and adds 5. It has
    // scored twice, once in the bomb's square and once for itself.
    EXPECT_EQ(score(), 180 + 5);
    EXPECT_TRUE(boardIs(m->grid(), bottom({"B.........", "P.........", "GY........"})));
}

TEST_F(StarMatrixToolsTest, ABombOnAPowerStarRemovesItWithoutFiringIt) {
    StarMatrix* m = makeBoard(bottom({"GRB.......", "BHP.......", "RBGY......"}));
    const int missiles = plays("missile.mp3");
    // The aim is the power star itself this time. Only power stars caught around the aimed cell
    // join a chain; the aimed one goes like a plain star and counts among the nine that make 405.
    EXPECT_TRUE(m->onBomb(cellPoint(8, 1)));
    frames(60);
    EXPECT_EQ(score(), 405);
    EXPECT_TRUE(boardIs(m->grid(), bottom({"Y........."})));
    EXPECT_EQ(plays("missile.mp3"), missiles);
}

// --- Power stars and chains ------------------------------------------------------------------

TEST_F(StarMatrixToolsTest, AColumnMissileClearsItsColumnAndShakesAtOnce) {
    StarMatrix* m = makeBoard(bottom({"GR........", "Bb........", "VR........", "RG........"}));
    const int missiles = plays("missile.mp3");
    tap(m, 8, 0);
    EXPECT_EQ(score(), 5 * 4 * 4);
    EXPECT_EQ(floatingNumbers(m), std::vector<std::string>(4, "20"));
    EXPECT_EQ(plays("missile.mp3") - missiles, 1);
    // No frame has passed since the tap: a missile shakes the layer immediately, whereas the bomb
    // tool waits for its burn to end.
    EXPECT_GT(layer()->getNumberOfRunningActions(), 0u);
    EXPECT_TRUE(
        boardIs(m->grid(), bottom({"R.........", "b.........", "R.........", "G........."})));
}

TEST_F(StarMatrixToolsTest, AChainFiresFiveMembersSevenTenthsApartAndLeavesTheSixth) {
    // The row missile's row holds six column missiles, alone in their columns.
    StarMatrix* m = makeBoard(bottom({"HVVVVVVGRG"}));
    tap(m, 9, 0);
    // All ten stars of the row count towards the points, including the six column missiles that
    // stay behind to be chained.
    EXPECT_EQ(score(), 5 * 10 * 10);
    EXPECT_TRUE(boardIs(m->grid(), bottom({"VVVVVV...."})));
    std::vector<int> fired;
    int last = score();
    // Stepping one frame at a time dates each score change to its exact frame. The span covers
    // five gaps of 42 frames plus a second to spare, so a sixth shot would be recorded as well.
    for (int frame = 1; frame <= 5 * 42 + 60; ++frame) {
        frames(1);
        if (score() != last) {
            EXPECT_EQ(score() - last, 5);
            fired.push_back(frame);
            last = score();
        }
    }
    ASSERT_EQ(fired.size(), 5u);
    EXPECT_LE(fired[0], 2) << "the first member fires on the next frames";
    // 0.7 s is 42 frames; the tolerance of one absorbs rounding when frame times are added up.
    for (size_t n = 1; n < fired.size(); ++n) EXPECT_NEAR(fired[n] - fired[n - 1], 42, 1);
    EXPECT_EQ(m->getLeftStarNum(), 1) << "the sixth column missile stays";
    EXPECT_EQ(m->getStar(9, 0)->getColor(), StarCode::ColumnMissile);
    EXPECT_FALSE(m->isAutoToolRunning());
}

TEST_F(StarMatrixToolsTest, AChainedStarThatLeftTheGridBeforeItsTurnIsSkipped) {
    // A bomb star catches a row missile and a column missile; before the second's turn the
    // same-colour tool takes every column missile away.
    StarMatrix* m = makeBoard(bottom({"GRB......V", "HXP.......", "RBVY......"}));
    tap(m, 8, 1);
    // Nine stars are in the square, so 5 * 9 * 9. The caught row and column missiles stay, and the
    // column missile from the far right, which was not caught, closes up to become the fourth star
    // of the row.
    EXPECT_EQ(score(), 405);
    EXPECT_TRUE(boardIs(m->grid(), bottom({"HVYV......"})));
    frames(2);  // the row missile fires; the column missiles in its row stay
    // The row holds four stars, so 5 * 4 * 4 = 80, although only the row missile and the yellow
    // star leave it.
    EXPECT_EQ(score(), 405 + 80);
    EXPECT_TRUE(boardIs(m->grid(), bottom({"VV........"})));
    ASSERT_TRUE(m->onSameColor(cellPoint(9, 1)));
    // The same-colour pause ends after 30 frames, ahead of the second member's turn 42 frames
    // after the first. Both column missiles go as plain targets for 5 * 2 * 2 = 20, without
    // firing.
    frames(31);
    EXPECT_EQ(score(), 485 + 20);
    EXPECT_EQ(m->getLeftStarNum(), 0);
    frames(60);
    EXPECT_EQ(score(), 505) << "the second member had gone when its turn came";
}

// --- Cross -----------------------------------------------------------------------------------

TEST_F(StarMatrixToolsTest, TheCrossEmptiesTheCellAtOnceAndScoresWhenTheHammerHasStruck) {
    StarMatrix* m = makeBoard(bottom({"GR........", "RGB......."}));
    // Holding a reference allows the later check that the star has lost its parent, after the
    // board has let go of it.
    zv::RefPtr<Star> hit = m->getStar(9, 1);
    EXPECT_TRUE(m->onCross(cellPoint(9, 1)));
    // Only the cell is emptied here. The stars above do not fall until the hammer strikes or
    // another move collapses the board.
    EXPECT_EQ(m->getStar(9, 1), nullptr) << "the cell is free at once";
    EXPECT_EQ(hit->getParent(), m) << "the star stays under the hammer";
    EXPECT_TRUE(hit->isSelected());
    EXPECT_EQ(m->getCrossList().size(), 1u);
    frames(25);
    EXPECT_EQ(score(), 0);
    EXPECT_EQ(layer()->getNumberOfRunningActions(), 0u);
    // Nine slices of 0.05 s are 27 frames, so 25 frames are too few and 29 are enough.
    frames(4);  // nine slices of 0.05 s
    EXPECT_EQ(score(), 5);
    EXPECT_EQ(floatingNumbers(m), std::vector<std::string>{"5"});
    EXPECT_EQ(hit->getParent(), nullptr);
    EXPECT_TRUE(m->getCrossList().empty());
    EXPECT_GT(layer()->getNumberOfRunningActions(), 0u) << "the layer shakes";
    EXPECT_TRUE(boardIs(m->grid(), bottom({"G.........", "RRB......."})));
    EXPECT_EQ(UserData::getData(), BoardBlobs::encodeColors(m->grid()));
}

TEST_F(StarMatrixToolsTest, TheCrossOnAnIcedStarOnlyBreaksTheIce) {
    StarMatrix* m = makeBoard(bottom({"GR........", "RgB......."}));
    EXPECT_TRUE(m->onCross(cellPoint(9, 1)));
    // Saved cells are indexed row * 10 + column, so (9, 1) is entry 91.
    EXPECT_EQ(UserData::getIceData().at(91), 0) << "the broken ice is saved at once";
    frames(60);
    EXPECT_EQ(score(), 0);
    EXPECT_TRUE(m->getCrossList().empty());
    EXPECT_TRUE(boardIs(m->grid(), bottom({"GR........", "RGB......."})));
}

TEST_F(StarMatrixToolsTest, TwoCrossesWithinOneHammerBlowBothScoreAndTouchNoOtherStar) {
    StarMatrix* m = makeBoard(bottom({"PYY.......", "RGB......."}));
    zv::RefPtr<Star> purple = m->getStar(8, 0);
    EXPECT_TRUE(m->onCross(cellPoint(9, 0)));
    frames(10);
    // A tap under the hammer lets the purple star fall into the crossed cell.
    tap(m, 8, 1);
    EXPECT_EQ(score(), 20);
    ASSERT_EQ(m->getStar(9, 0), purple.get());
    // The second cross starts ten frames into the first, so both are pending together. Each blow
    // has to remove the star it was aimed at and not whatever now sits in its cell, or the purple
    // star in (9, 0) would be lost.
    EXPECT_TRUE(m->onCross(cellPoint(9, 2)));
    frames(40);
    EXPECT_EQ(score(), 20 + 5 + 5);
    // Two numbers come from the yellow pair and one from each cross. The crosses score singly, 5 +
    // 5, and are not pooled into 5 * 2 * 2.
    EXPECT_EQ(floatingNumbers(m).size(), 4u);
    EXPECT_EQ(purple->getParent(), m) << "its cell was the first cross's";
    EXPECT_TRUE(boardIs(m->grid(), bottom({"PG........"})));
    EXPECT_TRUE(m->getCrossList().empty());
}

// A tool whose stars go later (the cross under its hammer, the same colour after its pause) is
// stored when it is used: the board as the stars will leave it and their points, in the score
// and in a best score they pass. Nothing changes when they go.
TEST_F(StarMatrixToolsTest, AToolsBoardAndPointsAreStoredWhenItIsUsedAndStandWhenItsStarsGo) {
    // The two cases fall on either side of the best score of 300. The cross stores 105 and leaves
    // it alone; the twelve reds store 100 + 720 = 820 and raise it.
    struct Case {
        const char* name;
        bool cross;
        GridCell at;
        int points;
        Rows after;
    } cases[] = {
        {"the cross", true, {9, 1}, 5, bottom({"G.........", "RRB......."})},
        {"the same colour", false, {9, 0}, 720, bottom({".G...G.B.G", ".R.BGB.R.B", "GBGBGGGBGG"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GAMEDATA* game = GAMEDATA::getInstance();
        game->setCurScore(100);
        game->setHistoryScore(300);
        UserData::setBestScore(300);
        StarMatrix* m = makeBoard(c.cross ? bottom({"GR........", "RGB......."})
                                          : bottom({"RGRBRGRBRG", "GrGRGBGrGB", "RBRBGGRBRG"}));
        // Encoded from the expected final board before the tool is used, so one blob serves for
        // the check straight after use and for the one after the stars have gone.
        const UserData::Blob stored = BoardBlobs::encodeColors(board(c.after));
        EXPECT_TRUE(c.cross ? m->onCross(cellPoint(c.at.i, c.at.j))
                            : m->onSameColor(cellPoint(c.at.i, c.at.j)));
        // Live and stored scores differ on purpose during the wait: the live score moves with the
        // stars, while the store already holds the outcome.
        EXPECT_EQ(score(), 100) << "the stars have not gone yet";
        EXPECT_EQ(UserData::getScore(), 100 + c.points);
        EXPECT_EQ(UserData::getBestScore(), std::max(300, 100 + c.points));
        EXPECT_EQ(UserData::getData(), stored);
        frames(60);
        EXPECT_EQ(score(), 100 + c.points);
        EXPECT_TRUE(boardIs(m->grid(), c.after));
        EXPECT_EQ(UserData::getScore(), 100 + c.points);
        EXPECT_EQ(UserData::getData(), stored);
        m->removeFromParent();
    }
}

// --- Same colour -----------------------------------------------------------------------------

TEST_F(StarMatrixToolsTest, SameColourClearsEveryStarOfTheCodeHalfASecondLater) {
    // Twelve reds, two of them iced.
    StarMatrix* m = makeBoard(bottom({"RGRBRGRBRG", "GrGRGBGrGB", "RBRBGGRBRG"}));
    EXPECT_TRUE(m->onSameColor(cellPoint(9, 0)));
    EXPECT_EQ(m->getSameColorList().size(), 12u);
    frames(29);
    EXPECT_EQ(score(), 0);
    frames(2);
    // Iced stars count in full: 5 * 12 * 12 = 720, with 60 shown on each. Only ten leave the grid,
    // since the ice takes the hit for the other two.
    EXPECT_EQ(score(), 720);
    EXPECT_EQ(floatingNumbers(m), std::vector<std::string>(12, "60"));
    EXPECT_EQ(m->getLeftStarNum(), 30 - 10);
    EXPECT_TRUE(boardIs(m->grid(), bottom({".G...G.B.G", ".R.BGB.R.B", "GBGBGGGBGG"})))
        << "the two iced reds stay, freed";
    EXPECT_TRUE(m->getSameColorList().empty());
}

TEST_F(StarMatrixToolsTest, SameColourOnAPowerStarRemovesEveryOneOfItsCodeWithoutFiring) {
    StarMatrix* m = makeBoard(bottom({"HGVH......", "RHBG......"}));
    const int missiles = plays("missile.mp3");
    EXPECT_TRUE(m->onSameColor(cellPoint(8, 0)));
    // Long enough for the half-second pause and for a chain shot after it, so the unchanged
    // missile count shows that none was fired.
    frames(90);
    EXPECT_EQ(score(), 5 * 3 * 3);
    EXPECT_EQ(plays("missile.mp3"), missiles);
    EXPECT_TRUE(boardIs(m->grid(), bottom({"..V.......", "RGBG......"})));
}

TEST_F(StarMatrixToolsTest, SameColourIsRefusedOnAGreyStar) {
    StarMatrix* m = makeBoard(bottom({"#G........", "##G......."}));
    EXPECT_FALSE(m->onSameColor(cellPoint(9, 0)));
    frames(40);
    EXPECT_EQ(m->getLeftStarNum(), 5);
}

TEST_F(StarMatrixToolsTest, SameColourSkipsTargetsClearedDuringThePauseAndOutlivesTheTouchedStar) {
    // Four blues: the touched pair is cleared by a tap during the pause, the other two go.
    StarMatrix* m = makeBoard(bottom({"GRB.......", "BBGRP.....", "RGRGB....."}));
    EXPECT_TRUE(m->onSameColor(cellPoint(8, 0)));
    EXPECT_EQ(m->getSameColorList().size(), 4u);
    tap(m, 8, 1);  // the touched blue's pair
    EXPECT_EQ(score(), 20);
    frames(31);
    // The points are worked out from the stars that really go, not from the four listed at the
    // start: two remain, so 5 * 2 * 2 and not 5 * 4 * 4.
    EXPECT_EQ(score(), 20 + 5 * 2 * 2) << "the two blues still on the grid";
    EXPECT_TRUE(boardIs(m->grid(), bottom({"GRGR......", "RGRGP....."})));
}

// --- Colour change ---------------------------------------------------------------------------

TEST_F(StarMatrixToolsTest, TheColourPanelIsBuiltHiddenWithFiveChoicesTaggedByCode) {
    StarMatrix* m = makeBoard(bottom({"GR........", "RGB......."}));
    ASSERT_NE(m->getColorPanel(), nullptr);
    EXPECT_FALSE(m->getColorPanel()->isVisible());
    EXPECT_EQ(m->getColorPanel()->getLocalZOrder(), 10);
    std::vector<int> tags;
    // Starts far to the left so that the first choice passes; from then on each one must lie to
    // the right of the one before.
    float lastX = -1e9f;
    for (zv::MenuItem* item : panelChoices(m)) {
        tags.push_back(item->getTag());
        EXPECT_GT(item->getPositionX(), lastX);
        lastX = item->getPositionX();
    }
    EXPECT_EQ(tags, (std::vector<int>{StarCode::Red, StarCode::Blue, StarCode::Green,
                                      StarCode::Yellow, StarCode::Purple}));
}

TEST_F(StarMatrixToolsTest, ThePanelOpensBelowTheStarAndBesideItAtTheSideEdges) {
    // At the side columns the panel moves 110 inwards, away from the edge, and its frame image
    // changes to match. Elsewhere it is centred under the star.
    struct Case {
        GridCell at;
        std::string frame;
        float dx;
    } cases[] = {
        {{9, 0}, "colorful_bg_l.png", 110},
        {{9, 4}, "colorful_bg_m.png", 0},
        {{9, 9}, "colorful_bg_r.png", -110},
    };
    StarMatrix* m = makeBoard(bottom({"GRBGRBGRBG"}));
    for (const Case& c : cases) {
        EXPECT_TRUE(m->onMissile(cellPoint(c.at.i, c.at.j)));
        zv::Sprite* panel = m->getColorPanel();
        EXPECT_TRUE(panel->isVisible());
        EXPECT_EQ(panel->getImageName(), c.frame);
        const zv::Vec2 star = m->getStar(c.at.i, c.at.j)->getPosition();
        EXPECT_EQ(panel->getPosition(), star + zv::Vec2(c.dx, -50));
        // Each new aim replaces the earlier target while the panel is still open, so the list
        // never grows past one star here.
        ASSERT_EQ(m->getMissileList().size(), 1u);
        EXPECT_EQ(m->getMissileList().front().get(), m->getStar(c.at.i, c.at.j));
    }
}

TEST_F(StarMatrixToolsTest, ChoosingANewColourSpendsOneToolAndRecoloursTheStar) {
    GAMEDATA::getInstance()->setMissile(2);
    StarMatrix* m = makeBoard(bottom({"GR........", "RGB......."}));
    ASSERT_TRUE(m->onMissile(cellPoint(9, 1)));
    choice(m, StarCode::Green)->activate();  // the colour it has
    // Choosing the colour the star already has closes the panel free of charge. The tool is spent
    // on a real change and not on opening the panel.
    EXPECT_EQ(GAMEDATA::getInstance()->getMissile(), 2);
    EXPECT_FALSE(m->getColorPanel()->isVisible());
    EXPECT_EQ(m->getStar(9, 1)->getColor(), StarCode::Green);

    ASSERT_TRUE(m->onMissile(cellPoint(9, 1)));
    choice(m, StarCode::Red)->activate();
    EXPECT_EQ(GAMEDATA::getInstance()->getMissile(), 1);
    EXPECT_EQ(UserData::getMissile(), 1);
    EXPECT_EQ(m->getStar(9, 1)->getColor(), StarCode::Red);
    EXPECT_EQ(m->getStar(9, 1)->getImageName(), "star_red.png");
    EXPECT_EQ(score(), 0) << "recolouring clears nothing";
    // The spent tool and the new colour are both in the store: a kill now loses neither.
    EXPECT_EQ(UserData::getData().at(91), StarCode::Red);
    tap(m, 9, 0);
    // The recoloured star links the red on its left with the one above it, making a group of three
    // worth 45.
    EXPECT_EQ(score(), 5 * 3 * 3) << "the new red joins its neighbours";
}

TEST_F(StarMatrixToolsTest, TheColourChangeIsRefusedOnGreyAndIcedStars) {
    StarMatrix* m = makeBoard(bottom({"#G........", "gGR......."}));
    EXPECT_FALSE(m->onMissile(cellPoint(8, 0)));
    EXPECT_FALSE(m->onMissile(cellPoint(9, 0)));
    EXPECT_FALSE(m->getColorPanel()->isVisible());
    // Shows that the refusals come from the kind of star: a plain star on the same board does open
    // the panel.
    EXPECT_TRUE(m->onMissile(cellPoint(9, 2)));
}

TEST_F(StarMatrixToolsTest, ATapOnTheBoardHidesThePanelAndUsesNoTool) {
    GAMEDATA::getInstance()->setMissile(3);
    StarMatrix* m = makeBoard(bottom({"GR........", "RGB......."}));
    ASSERT_TRUE(m->onMissile(cellPoint(9, 1)));
    tap(m, 5, 5);
    EXPECT_FALSE(m->getColorPanel()->isVisible());
    EXPECT_EQ(GAMEDATA::getInstance()->getMissile(), 3);
}

TEST_F(StarMatrixToolsTest, ARecolourThatTakesAwayTheLastPairEndsTheLevel) {
    GAMEDATA::getInstance()->setMissile(1);
    StarMatrix* m = makeBoard(bottom({"GRB.......", "RRG......."}));
    ASSERT_TRUE(m->onMissile(cellPoint(9, 1)));
    // Turning (9, 1) blue separates the reds at (8, 1) and (9, 0), and the new blue touches no
    // other blue. A recolour must therefore look for remaining moves just as a clear does.
    choice(m, StarCode::Blue)->activate();
    EXPECT_TRUE(m->isMatrixEnded());
    frames(7);
    // Nothing was cleared, so all six stars are reported as left over.
    EXPECT_EQ(layer()->callsOf("floatLeftStarMsg"), std::vector<std::string>{"floatLeftStarMsg 6"});
}

TEST_F(StarMatrixToolsTest, AStarThatLeftTheGridWhileThePanelWasOpenIsNotRecoloured) {
    GAMEDATA::getInstance()->setMissile(1);
    StarMatrix* m = makeBoard(bottom({"GB........", "RRG......."}));
    ASSERT_TRUE(m->onMissile(cellPoint(9, 0)));
    // The blast takes the four stars in columns 0 and 1, and the last green slides into (9, 0).
    // The cell is occupied again, so the recolour has to check the chosen star itself and not just
    // its cell.
    ASSERT_TRUE(m->onBomb(cellPoint(9, 0)));  // the panel stays open under a tool
    choice(m, StarCode::Blue)->activate();
    EXPECT_EQ(GAMEDATA::getInstance()->getMissile(), 1);
    EXPECT_FALSE(m->getColorPanel()->isVisible());
}

// --- Level-start power stars -------------------------------------------------------------------

TEST_F(StarMatrixToolsTest, BoughtPowerStarsReplaceDistinctPlainFreeStarsDrawnFromTheStream) {
    struct Case {
        bool row, column, bomb;
    } cases[] = {
        {true, true, true}, {false, true, false}, {true, false, true}, {false, false, false}};
    const Rows rows = bottom({"rGBPRgBPRG", "GRBPbgBPRG", "PRGB#GRBPG"});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + std::to_string(c.column) + std::to_string(c.bomb));
        StarMatrix* m = makeBoard(rows);
        const PowerStarChoice bought{c.row, c.column, c.bomb};
        BoardGenerator::seed(77);
        // The expected placement is drawn from the same seed on a copy of the board, so the test
        // follows the generator and does not fix particular cells.
        const std::vector<PlacedPowerStar> expected =
            BoardGenerator::startPowerStars(board(rows), bought);
        // The number after the placement draws marks the position in the random stream. Getting it
        // again after createTempTool shows that the board used exactly as many draws, which keeps
        // later draws the same whatever was bought.
        const long next = lrand48();
        BoardGenerator::seed(77);
        m->createTempTool(bought);
        EXPECT_EQ(lrand48(), next) << "three draws, bought or not";
        BoardGrid want = board(rows);
        BoardGenerator::applyPowerStars(want, expected);
        EXPECT_EQ(m->grid(), want);
        EXPECT_EQ(static_cast<int>(expected.size()), c.row + c.column + c.bomb);
        for (const PlacedPowerStar& p : expected) {
            EXPECT_TRUE(StarCode::isPlain(board(rows).code(p.cell)));
            EXPECT_FALSE(board(rows).isIce(p.cell));
            EXPECT_EQ(m->getStar(p.cell.i, p.cell.j)->getImageName(), Star::getImage(p.code));
        }
        // With nothing bought there is no placement to save, so the store is compared only when a
        // star was placed.
        if (!expected.empty()) {
            EXPECT_EQ(UserData::getData(), BoardBlobs::encodeColors(want));
        }
        m->removeFromParent();
    }
}

TEST_F(StarMatrixToolsTest, WithOnlyIcedAndGreyStarsNoPowerStarIsPlaced) {
    const Rows rows = bottom({"rg#b......"});
    StarMatrix* m = makeBoard(rows);
    // All three are bought, but an iced or grey star may not be replaced, so there is no candidate
    // and the grid stays as it was.
    m->createTempTool(PowerStarChoice{true, true, true});
    EXPECT_TRUE(boardIs(m->grid(), rows));
}

// --- The first-level guide ---------------------------------------------------------------------

class StarMatrixGuideTest : public StarMatrixToolsTest {
protected:
    void SetUp() override {
        StarMatrixToolsTest::SetUp();
        // The flag and level are set before the board is created, so it is built under the
        // conditions of a new player's first level.
        UserData::setFirstUsedFlag(true);
        GAMEDATA::getInstance()->setCurLevel(0);
        // A tutorial board drawn from the level's weights, as a new player gets it.
        board_ = StarMatrix::create(layer(), nullptr, false);
        ASSERT_NE(board_, nullptr);
        board_->setPosition(StarMatrix::boardOrigin());
        layer()->addChild(board_);
        step(board_, 3);
    }
    // Captions are numbered 0 to 3 in the order of the names in shown(); this number is not the
    // guide step.
    zv::Sprite* caption(int n) const { return board_->getGuideCaption(n); }
    // Which of "miss", "missile", "bomb", "use" are shown.
    std::string shown() const {
        const char* names[] = {"miss", "missile", "bomb", "use"};
        std::string out;
        for (int n = 0; n < 4; ++n)
            if (caption(n)->isVisible()) out += std::string(out.empty() ? "" : " ") + names[n];
        return out;
    }
    // Set in SetUp, which stops with a fatal failure if creation returns null; otherwise the tests
    // can use it without checking.
    StarMatrix* board_ = nullptr;
};

TEST_F(StarMatrixGuideTest, TheGuideIsBuiltHiddenAndAppearsWhenTheLevelStarts) {
    zv::Node* guide = board_->getGuideNode();
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(guide->getLocalZOrder(), 15);
    EXPECT_FALSE(guide->isVisible());
    EXPECT_EQ(guide->getPosition(), zv::Vec2(97.5f, 620));
    EXPECT_EQ(board_->getGuideStep(), 0);
    EXPECT_EQ(shown(), "miss");
    EXPECT_EQ(caption(2)->getAnchorPoint(), zv::Vec2(1, 0));
    // The guide becomes visible through this call, even with a default choice, so it has to be
    // made at level start regardless of purchases.
    board_->createTempTool(PowerStarChoice{});
    EXPECT_TRUE(guide->isVisible());
}

TEST_F(StarMatrixGuideTest, TheGuideLeadsThroughItsStepsAndSwallowsEveryOtherTap) {
    // Starts the guide. The steps then run 0, 1, 3, 2, 4: each clear that makes a power star is
    // followed by the step that uses it, so the numbers are not in playing order.
    board_->createTempTool(PowerStarChoice{});
    const BoardGrid start = board_->grid();
    // Step 0: only the red pair in the corner.
    tap(board_, 9, 9);
    tap(board_, 4, 2);
    EXPECT_EQ(board_->grid(), start);
    EXPECT_EQ(board_->getGuideStep(), 0);
    tap(board_, 0, 1);
    EXPECT_EQ(score(), 20);
    EXPECT_EQ(board_->getGuideStep(), 1);
    EXPECT_TRUE(board_->isGuideForceRow());
    EXPECT_EQ(board_->getGuideNode()->getPosition(), zv::Vec2(227.5f, 310));
    EXPECT_EQ(shown(), "missile");

    // Step 1: the six greens; tapped at (4, 2) the row missile falls to (5, 2).
    tap(board_, 0, 5);
    EXPECT_EQ(score(), 20);
    // The seed would give a column missile, so the row missile found below proves that the forced
    // row wins over the random draw.
    GameUtil::setRandSeed(seedForRowMissile(false));  // a column would be drawn
    tap(board_, 4, 2);
    EXPECT_EQ(score(), 20 + 180);
    EXPECT_EQ(board_->getGuideStep(), 3);
    // The target is where the new power star comes to rest after the fall, one row below the tap,
    // and the guide node moves there.
    EXPECT_EQ(board_->getGuideTarget(), StarMatrix::getPositionByIndex(5, 2));
    EXPECT_EQ(board_->getGuideNode()->getPosition(), board_->getGuideTarget());
    ASSERT_NE(board_->getStar(5, 2), nullptr);
    EXPECT_EQ(board_->getStar(5, 2)->getColor(), StarCode::RowMissile);
    EXPECT_EQ(shown(), "use");

    // Step 3: only the missile; an empty cell passes and does nothing.
    tap(board_, 9, 0);
    tap(board_, 0, 0);
    EXPECT_EQ(score(), 200);
    EXPECT_EQ(board_->getGuideStep(), 3);
    tap(board_, 5, 2);
    // The row is full, so ten stars give 5 * 10 * 10 = 500.
    EXPECT_EQ(score(), 200 + 500);
    EXPECT_EQ(board_->getGuideStep(), 2);
    EXPECT_EQ(board_->getGuideNode()->getPosition(), zv::Vec2(487.5f, 124));
    EXPECT_EQ(caption(3)->getAnchorPoint(), zv::Vec2(1, 0));
    EXPECT_EQ(shown(), "bomb");

    // Step 2: the eight yellows; tapped in row 7 the bomb star falls to row 8.
    tap(board_, 9, 9);
    EXPECT_EQ(score(), 700);
    tap(board_, 7, 7);
    // Eight yellows give 5 * 8 * 8 = 320, which brings the score to 1020.
    EXPECT_EQ(score(), 700 + 320);
    EXPECT_EQ(board_->getGuideStep(), 4);
    EXPECT_EQ(board_->getGuideTarget(), StarMatrix::getPositionByIndex(8, 7));
    ASSERT_NE(board_->getStar(8, 7), nullptr);
    EXPECT_EQ(board_->getStar(8, 7)->getColor(), StarCode::BombStar);
    EXPECT_EQ(shown(), "use");
    // The flag is still set with one step to go; only using the bomb star clears it.
    EXPECT_TRUE(UserData::getFirstUsedFlag());

    // Step 4: the bomb star ends the guide for good.
    tap(board_, 9, 9);
    EXPECT_EQ(score(), 1020);
    tap(board_, 8, 7);
    EXPECT_GT(score(), 1020);
    EXPECT_FALSE(UserData::getFirstUsedFlag());
    EXPECT_FALSE(board_->getGuideNode()->isVisible());
    // With the flag cleared, the first-level check fails even though the level itself has not
    // changed.
    EXPECT_FALSE(StarMatrix::isFirstLevel1());
}

}  // namespace
