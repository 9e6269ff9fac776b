// The board of one level: a 10 × 10 grid of star nodes, its taps, scoring, glide, end and saves.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "board/BoardFireworks.h"
#include "board/BoardOwner.h"
#include "board/FirstLevelGuide.h"
#include "board/Star.h"
#include "platform/base/Geometry.h"
#include "platform/base/Ref.h"
#include "platform/scene/Node.h"
#include "platform/scene/Sprite.h"
#include "platform/scene/Texture.h"
#include "rules/BoardGenerator.h"
#include "rules/BoardGrid.h"
#include "rules/BoardRules.h"
#include "rules/PowerStarChoice.h"

// The board's state is one BoardGrid (grid()). Every rule runs on it through BoardRules and
// changes it; the answer is then shown on the Star nodes in the rule's order: frames, overlays,
// effects and sounds, and the grid of nodes changes to match. The nodes only show the grid and
// are never asked what it holds. So the board, the bots and the tests share one set of rules,
// and the order of removals, scores and log lines is the rules' order. A tap goes through
// BoardRules::tap, as the bots' and the benchmarks' do; the missile's direction is drawn here,
// before the rule, and handed to it.
// The first-level guide, the fireworks and the one-shot effects are classes of their own
// (FirstLevelGuide, BoardFireworks, BoardEffects).
//
// Board space: the origin is the board's lower-left corner, row 0 is the top row, and the centre
// of cell (i, j) is getPositionByIndex(i, j). The game layer places the board at boardOrigin().
//
// Delayed steps (the end report 0.1 s after the last clear, the five seconds of fireworks, the
// bullets to the boss, the chain, the hammer and the same-colour pause) are actions on the board
// or on the game layer, so they end with their node and never reach a board or layer that is
// gone. Play goes on while they wait: every delayed step takes the stars it was given where
// they stand when it runs and skips those that have left the grid meanwhile.
class StarMatrix : public zv::Node {
public:
    static constexpr int kRows = BoardGrid::kRows;
    static constexpr int kColumns = BoardGrid::kColumns;
    // Action tags of the two firework loops started when the level target is reached.
    static constexpr int kLowFireworkTag = BoardFireworks::kLowTag;
    static constexpr int kHighFireworkTag = BoardFireworks::kHighTag;
    // New stars start this far above their cells and glide down.
    static constexpr float kDropHeight = 32;

    // A board for the level being played (GAMEDATA's): restored from the saved blobs, or drawn
    // from the level's colour weights with the previous board's frozen stars coming back as ice.
    // nullptr when initialisation fails. `previous` is read only while the board is built.
    static StarMatrix* create(BoardOwner* owner, StarMatrix* previous, bool restore);
    // A board laid out from `grid` instead of drawn: every step of building except the draw
    // (no seeding, no previous board), so the level-ice record, the end test and the first
    // save happen as for a drawn board. For tests, bots and tools.
    static StarMatrix* createWithGrid(BoardOwner* owner, const BoardGrid& grid);

    // --- Geometry and touch ----------------------------------------------------------------

    // Centre of cell (i, j) in board space: (j·W + W/2, (10 − i)·H − H/2) in whole units.
    static zv::Vec2 getPositionByIndex(int i, int j);
    // Where the game layer puts the board's lower-left corner on the screen.
    static zv::Vec2 boardOrigin();
    // The star under a screen point, or nullptr. Truncation toward zero widens the bottom row
    // and the left column by up to one cell outside the board.
    Star* getStarByTouch(const zv::Vec2& screenPoint);
    // The star in a cell, or nullptr for an empty cell or a position outside the grid.
    Star* getStar(int i, int j) const;
    // The board's state: each cell's code and ice. A star lifted by a cross has left it.
    const BoardGrid& grid() const { return grid_; }

    // --- Taps and scoring ------------------------------------------------------------------

    // A tap at a screen point; does nothing outside the grid, on an empty cell, or on a grey or
    // iced star. The first-level guide may swallow it; otherwise BoardRules::tap decides it
    // (the missile direction drawn by drawRowMissile) and the stars play the answer.
    void onTouch(const zv::Vec2& screenPoint);
    // The group of `start`, breadth-first from it, into selectedList; its stars are selected.
    void genSelectedList(Star* start);
    // Clears and scores selectedList, whose first star is the tapped one; a group of one is
    // only deselected.
    void deleteSelectedList(Star* tapped);
    // The direction of the missile a group of 5 to 7 leaves: a row with a 65 % chance, always a
    // row while the first-level guide asks for one. One draw from the game's random stream.
    bool drawRowMissile();
    // The end of every clearing path: adds the points to the running score (nothing on a boss
    // level) and raises the best score, stored in one transaction with the board; then tells
    // the owner once (`linked`: the stars of a tapped group, 0 otherwise), flies the points to
    // the score and starts the fireworks on reaching the target.
    void refreshScore(int points, const zv::Vec2& position, int linked = 0);
    // The points of a clear fly to the score at once; flights still in the air when they come
    // into view fade where they are.
    void showScoreFlight(int points, const zv::Vec2& position);
    // Breaks the ice of one star at once and plays the breaking at its place.
    void playIceBombAndClean(Star* star);
    // Boss levels: a bullet carries a removed star's value to the boss (none once it is dead).
    void playAttrackBossEffect(const zv::Vec2& position, int value);
    // The flash on a star that has just become a power star.
    void playCreateToolEffect(Star* star);

    // --- Power stars (tapped) --------------------------------------------------------------

    // Each power star clears its targets (its row, its column, the 3 × 3 square around it) at
    // once while its animation plays. Power stars it catches stay and fire in a chain, one
    // every 0.7 s, at most five; the blasts of a chain start no chain of their own.

    // The bomb tool at a screen point; false on an empty cell.
    bool onBomb(const zv::Vec2& screenPoint);
    // Fires one caught power star on the next frame, unless it has left the grid by then.
    void autoUseTool(Star* star);
    bool isAutoToolRunning() const { return autoToolRunning_; }
    // The game layer shakes after a blast.
    void shakeAllStar();

    // --- Tools (the tool bar's, aimed at a screen point) -------------------------------------

    // Each answers whether the tool was applied; the game layer spends the bomb, cross and
    // same-colour units, the colour panel spends the colour-change unit when a new colour is
    // chosen. An empty cell or a point off the grid is refused.

    // Colour change: opens the colour panel over a star that is neither grey nor iced.
    bool onMissile(const zv::Vec2& screenPoint);
    // Shows the panel beside the star under the point, clear of the board's side edges.
    void ChangeColor(const zv::Vec2& screenPoint);
    void genMissileSelectedList(Star* star);
    // A colour of the panel was chosen (the item's tag is its code): hides the panel and, for
    // a different colour, spends one colour-change tool and recolours the star.
    void selectedChangeColor(zv::Ref* item);
    zv::Sprite* getColorPanel() const { return colorPanel_; }

    // Cross: an iced star only loses its ice; any other star leaves its cell at once and is
    // scored (5 points) when the hammer has struck, 0.45 s later.
    bool onCross(const zv::Vec2& screenPoint);
    void genCrossSelectedList(Star* star);
    void playCrossEffectAndClearStar(Star* star);
    void deleteCrossSelectedList(Star* star);

    // Same colour: every star of the touched star's code, iced ones included, is marked at
    // once and cleared 0.5 s later (iced ones lose their ice); power stars go without firing.
    // Refused on a grey star.
    bool onSameColor(const zv::Vec2& screenPoint);
    void genSameColorSelectedList(Star* star);
    void playSameColorEffectAndClearStar(Star* star);
    // Clears sameColorList at once, scored from `touched`'s place.
    void deleteSameColorSelectedList(Star* touched);
    void playSameColorSelectedEccect(Star* star);

    // --- Level start ---------------------------------------------------------------------------

    // The level's start message has closed: the first-level guide appears, and the one-level
    // power stars bought on the start panel replace distinct plain stars drawn from the game's
    // random stream.
    void createTempTool(const PowerStarChoice& bought);

    // --- Compaction ------------------------------------------------------------------------

    // Stars fall into the gaps and empty columns close up to the left; each moved star gets
    // its new cell and destination at once and glides there. Then the power-star tips are
    // updated and the hint ends.
    void adjustMatrix();
    // One frame of the glide for every star, row by row; a removed star's number goes once a
    // star has glided over its cell. The time is not used: the glide is a fixed step per frame.
    void updateStar(float dt);

    // --- Level end and hints ---------------------------------------------------------------

    // No move is left: no free pair and no free power star.
    bool isEnded() const;
    // No free pair is left; power stars count as codes.
    bool readyEnd() const;
    // Once only power stars are left, they pulse.
    void tipTool();
    // Pulses the hint (BoardRules::findHint) and keeps it in the tip list; without one the
    // list is empty.
    void tipStarList();
    void clearTipStar();
    // Occupied cells, iced stars included.
    int getLeftStarNum() const;
    // Freezes every star and decides the level: next level, the relive offer, or game over.
    void setGrey();
    // Every one of the 100 cells holds a grey star: not a single star was cleared.
    bool isAllGrey() const;
    bool isStarGrey(int i, int j) const;
    // The colour a grey star had when this board froze; Star::kNoPerColor for any other cell.
    int perColor(int i, int j) const;
    // perColor of every grey cell, BoardGenerator::kNoLeftover elsewhere: what the next board
    // gets back as ice.
    Leftovers leftovers() const;
    // Shows or hides every iced star (the ones that stand in for the previous board's grey
    // stars while that board is still shown).
    void setGreyVisible(bool visible);
    bool isMatrixEnded() const { return matrixEnded_; }
    int getLevelScore() const { return levelScore_; }
    bool isTargetReached() const { return targetReached_; }

    // The first level of a new player (level index 0 and the first-use flag set).
    static bool isFirstLevel1();

    // --- First-level guide (FirstLevelGuide) -------------------------------------------------

    zv::Node* getGuideNode() const { return guide_.node(); }
    int getGuideStep() const { return guide_.step(); }
    const zv::Vec2& getGuideTarget() const { return guide_.target(); }
    bool isGuideForceRow() const { return guide_.forcesRow(); }
    zv::Sprite* getGuideCaption(int n) const { return guide_.caption(n); }

    // --- Saved board -----------------------------------------------------------------------

    // Writes the board's colour and ice blobs, the level, the score (with the points of
    // crosses still falling) and, on a boss level, the boss's damage as one transaction.
    void saveData();

    // --- Inspection ------------------------------------------------------------------------

    const std::deque<zv::RefPtr<Star>>& getSelectedList() const { return selectedList_; }
    const std::deque<zv::RefPtr<Star>>& getTipList() const { return tipList_; }
    const std::deque<zv::RefPtr<Star>>& getMissileList() const { return missileList_; }
    const std::deque<zv::RefPtr<Star>>& getCrossList() const { return crossList_; }
    const std::deque<zv::RefPtr<Star>>& getSameColorList() const { return sameColorList_; }
    BoardOwner* getOwner() const { return owner_; }
    // The game layer is going away: the board no longer calls it.
    void forgetOwner() { owner_ = nullptr; }

protected:
    explicit StarMatrix(StarMatrix* previous);
    bool initBoard(BoardOwner* owner, bool restore);

private:
    // Points of the hammers struck and not yet landed (0 on boss levels, which do not score).
    int pendingPoints() const;
    // Boss levels: the damage of the bullets in the air and of the hammers still striking,
    // which the board no longer holds and the boss has not yet taken (0 elsewhere).
    int pendingDamage() const;
    // saveData() for `board`, with `pendingPoints` not yet in the game's score and
    // `pendingDamage` not yet in the boss's.
    void saveBoard(const BoardGrid& board, int pendingPoints, int pendingDamage);

    // Fills the grid: drawn or restored, then laid out.
    void initMatrix(bool restore);
    // Places the stars of a built board, records its starting ice and runs its end test.
    void layOut(const GeneratedBoard& built, bool restore);
    Star* starAt(GridCell c) const { return getStar(c.i, c.j); }
    // Selects the stars of `group` into selectedList; a group of more than one ends the hint.
    void selectGroup(const std::vector<GridCell>& group);
    // Plays a tapped group's clear (the rules' answer) on selectedList, whose first star is the
    // tapped one; an answer not applied only deselects a lonely star.
    void playGroup(Star* tapped, const ClearResult& result);
    // A tapped group's member leaves: its burst, its value (number or bullet), its cell.
    void removeStar(Star* star, int value, bool flash);
    // The value a cleared star shows: a floating number, or on a boss level a bullet.
    void feedback(Star* star, int value);
    // Takes away the removed stars' numbers whose cells a star has glided into.
    void dropCoveredNumbers();
    // Empties the star's cell and takes it out of the scene.
    void detach(Star* star);
    // After every clearing path: the end test, and on the first true answer the report to the
    // game layer 0.1 s later.
    void checkEnded();
    // The blast fired from `firing` as the rules answered it (`result`): its effect, then its
    // targets, the chain, the score, the compaction and the end test. A blast of more than one
    // target ends the hint.
    void playBlast(BoardRules::BlastKind kind, Star* firing, const ClearResult& result);
    // The targets of a blast or of the same-colour tool, as the rules answered: each shows the
    // clear's value where it says so, then loses its ice or leaves in a burst.
    void playTargets(const ClearResult& result);
    // Whether the star still stands in its cell (not removed, not lifted out by a cross).
    bool onGrid(const Star* star) const;
    // The colour panel of the colour-change tool, hidden.
    void initColorPanel();
    // Whether the first-level guide lets a tap through; false swallows it.
    bool guideAccepts(const zv::Vec2& screenPoint);
    // The cleared same-colour targets still on the grid, scored as one clear from `at`.
    void clearSameColorStars(const std::vector<zv::RefPtr<Star>>& targets, const zv::Vec2& at);

    // The state; stars_ shows it.
    BoardGrid grid_;
    // What each cell's star was when setGrey froze the board.
    std::optional<Leftovers> frozen_;
    Star* stars_[kRows][kColumns] = {};
    std::deque<zv::RefPtr<Star>> selectedList_;
    std::deque<zv::RefPtr<Star>> tipList_;
    std::deque<zv::RefPtr<Star>> missileList_;
    // The crossed stars whose hammer is still striking; out of the grid already.
    std::deque<zv::RefPtr<Star>> crossList_;
    // What the rules answered for each of crossList_, scored when its hammer strikes.
    std::deque<ClearResult> crossResults_;
    // The targets of the last same-colour pick, until they are cleared.
    std::deque<zv::RefPtr<Star>> sameColorList_;

    // Not owned; the layer outlives its boards or tells them (forgetOwner).
    BoardOwner* owner_ = nullptr;
    // Not owned, and read only while the board is built.
    StarMatrix* prevMatrix_ = nullptr;
    bool matrixEnded_ = false;
    int levelScore_ = 0;
    // The number a removed star left in each cell, until it fades or a star covers it.
    zv::RefPtr<zv::Node> numbers_[kRows][kColumns];
    // The clears' points on their way to the score (or waiting hidden for a praise word).
    std::vector<zv::RefPtr<zv::Node>> flights_;
    bool autoToolRunning_ = false;
    bool targetReached_ = false;
    // The damage the bullets on their way to the boss carry.
    long long bulletDamage_ = 0;
    // A child of the board.
    zv::Sprite* colorPanel_ = nullptr;
    // Built on the first level of a new player only.
    FirstLevelGuide guide_;
    // The visible screen size, read at the first touch.
    std::optional<zv::Size> touchVisibleSize_;
    // A laid-out board given by createWithGrid, used in place of the draw.
    std::optional<BoardGrid> givenGrid_;
    // Keeps the fireworks' pictures loaded for the board's life.
    BoardFireworks fireworks_;
};
