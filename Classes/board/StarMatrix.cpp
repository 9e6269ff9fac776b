#include "board/StarMatrix.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "rules/BoardBlobs.h"
#include "board/BoardEffects.h"
#include "board/ComboEffect.h"
#include "board/LevelColours.h"
#include "board/VarekShatterSprite.h"
#include "data/DataManger.h"
#include "data/UserData.h"
#include "host/Analytics.h"
#include "platform/action/CompositeActions.h"
#include "platform/action/InstantActions.h"
#include "platform/action/IntervalActions.h"
#include "platform/base/Log.h"
#include "platform/scene/Director.h"
#include "platform/scene/Menu.h"
#include "platform/scene/MenuItemSprite.h"
#include "platform/scene/Sprite.h"
#include "rules/GameRandom.h"
#include "rules/LevelRules.h"
#include "state/Audio.h"
#include "state/GAMEDATA.h"
#include "state/GameEvent.h"
#include "state/GameUtil.h"
#include "state/ReducedMotion.h"

using zv::Vec2;

namespace {

using Strip = BoardEffects::Strip;
constexpr int kEffectZ = BoardEffects::kEffectZ;

// The pictures are strips of eighths; the ice break shows all eight at 0.03 s, the power-star
// flash all eight at 0.05 s.
const Strip kIceBreak{"ani_ice2.png", 8, 0.03f};
const Strip kToolCreate{"ani_toolcreate.png", 8, 0.05f};
// The bomb's explosion in eighths at 0.05 s.
const Strip kBombBlast{"ani_bomb2.png", 8, 0.05f};
// The hammer of the cross: nine slices at 0.05 s, so the star is scored 0.45 s after the tap.
const Strip kHammer{"ani_chuizi.png", 9, 0.05f};
// The mark on every target of the same-colour tool: thirteen slices at 0.05 s.
const Strip kSameColorMark{"ani_samecolor.png", 13, 0.05f};
// The same-colour targets are cleared this long after they are marked.
constexpr float kSameColorDelay = 0.5f;
// Units a second the missile halves fly.
constexpr float kMissileSpeed = 1500;
// Chained power stars fire this far apart.
constexpr float kChainInterval = 0.7f;

// The colour panel: above the stars, its choices left to right with their codes as tags.
constexpr int kColorPanelZ = 10;
struct ColourChoice {
    const char* frame;
    int code;
};
const ColourChoice kColourChoices[5] = {{"star_red.png", StarCode::Red},
                                        {"star_blue.png", StarCode::Blue},
                                        {"star_green.png", StarCode::Green},
                                        {"star_yellow.png", StarCode::Yellow},
                                        {"star_purple.png", StarCode::Purple}};
// The panel opens this far below the star, and beside it at the board's side edges.
constexpr float kPanelDrop = 50;
constexpr float kPanelSideShift = 110;

// Distance from the screen's bottom edge to the board's, on top of centring the board.
float boardLift() {
    return GameUtil::boardLift();
}

GridCell cellOf(const Star* star) {
    return GridCell{star->getIndexI(), star->getIndexJ()};
}

// The damage a boss level's clear sends: one bullet of the clear's value from every star that
// shows it.
long long bulletsOf(const ClearResult& r) {
    long long shown = 0;
    for (const ClearedStar& s : r.stars) shown += s.showsValue;
    return shown * std::max(0, r.value);
}

}  // namespace

// --- Creation --------------------------------------------------------------------------------

StarMatrix::StarMatrix(StarMatrix* previous) : prevMatrix_(previous) {}

StarMatrix* StarMatrix::create(BoardOwner* owner, StarMatrix* previous, bool restore) {
    auto* board = new StarMatrix(previous);
    if (!board->initBoard(owner, restore)) {
        delete board;
        return nullptr;
    }
    board->autorelease();
    return board;
}

StarMatrix* StarMatrix::createWithGrid(BoardOwner* owner, const BoardGrid& grid) {
    auto* board = new StarMatrix(nullptr);
    board->givenGrid_ = grid;
    if (!board->initBoard(owner, false)) {
        delete board;
        return nullptr;
    }
    board->givenGrid_.reset();
    board->autorelease();
    return board;
}

bool StarMatrix::initBoard(BoardOwner* owner, bool restore) {
    if (!zv::Node::init()) return false;
    initColorPanel();
    autoToolRunning_ = false;
    if (isFirstLevel1()) guide_.build(this);
    owner_ = owner;
    for (auto& row : stars_)
        for (Star*& cell : row) cell = nullptr;
    initMatrix(restore);
    fireworks_.load();
    prevMatrix_ = nullptr;
    return true;
}

void StarMatrix::initMatrix(bool restore) {
    targetReached_ = false;
    GeneratedBoard built;
    if (givenGrid_) {
        built.grid = *givenGrid_;
    } else {
        // Seeded with the clock's whole seconds: two boards of a level built within one second
        // are equal.
        BoardGenerator::seedFromClock();
        GAMEDATA* game = GAMEDATA::getInstance();
        GenerationInput input;
        input.weights = LevelColours::weightsOf(
            *DataManger::getInstance()->getLevelRecord(game->getCurLevel()));
        input.restore = restore;
        if (restore) {
            input.savedColours = UserData::getData();
            input.savedIce = UserData::getIceData();
        }
        input.tutorial = isFirstLevel1();
        // Only the board a continue builds restarts with the level's starting ice: the flag
        // stays set for the rest of that scene, whose next boards get their ice from the board
        // before them.
        input.relive = game->isRelive() && !prevMatrix_;
        if (input.relive) {
            input.levelIce = UserData::getLevelIceData();
            input.levelIceColours = UserData::getLevelIceColorData();
        }
        if (prevMatrix_) input.leftovers = prevMatrix_->leftovers();
        built = BoardGenerator::generate(input);
    }
    layOut(built, restore);
}

void StarMatrix::layOut(const GeneratedBoard& built, bool restore) {
    grid_ = built.grid;
    for (int k = 0; k < BoardGrid::kCells; ++k) {
        const GridCell c = GridCell::fromIndex(k);
        if (!built.grid.hasStar(c)) continue;
        const int code = built.grid.code(c);
        Star* star = Star::create(code);
        if (!star) {
            zv::logf("board: no star could be made for cell (%d, %d); left empty", c.i, c.j);
            grid_.erase(c);
            continue;
        }
        if (built.grid.isIce(c)) {
            star->setPerColor(code);
            star->addIce();
        } else {
            star->setPerColor(Star::kNoPerColor);
        }
        star->setToolType(ToolNone);
        stars_[c.i][c.j] = star;
        // The previous board's grey star still stands here until that board is removed.
        if (built.fromPrevious[k] && !restore) star->setVisible(false);
        const Vec2 centre = getPositionByIndex(c.i, c.j);
        star->setPosition(centre + Vec2(0, kDropHeight));
        star->setDesPosition(centre);
        star->setIndex_ij(c.i, c.j);
        addChild(star);
    }
    if (isFirstLevel1()) guide_.takeStars([this](GridCell c) { return starAt(c); });
    levelScore_ = GAMEDATA::getInstance()->getCurScore();

    // The ice the level starts with, for a later relive, goes with the board it was laid out
    // for: both blobs and the board, or none of them.
    const BoardGrid& grid = grid_;
    UserData::Batch batch;
    UserData::setLevelIceData(BoardBlobs::encodeLevelIce(grid));
    UserData::setLevelIceColorData(BoardBlobs::encodeLevelIceColors(grid));
    guide_.placeAtStart();

    if (BoardRules::isEnded(grid)) {
        matrixEnded_ = true;
        if (owner_) owner_->floatLeftStarMsg(getLeftStarNum());
        ZV_DEBUG("ENDED");
    } else {
        saveData();
    }
    if (!batch.commit()) zv::log("board: the level's starting board could not be stored");
}

void StarMatrix::initColorPanel() {
    colorPanel_ = zv::Sprite::create("colorful_bg_m.png");
    colorPanel_->setVisible(false);
    addChild(colorPanel_, kColorPanelZ);
    std::vector<zv::MenuItem*> items;
    for (const ColourChoice& choice : kColourChoices) {
        zv::MenuItemSprite* item =
            zv::MenuItemSprite::create(zv::Sprite::create(choice.frame), nullptr,
                                       [this](zv::Ref* sender) { selectedChangeColor(sender); });
        item->setScale(0.8f);
        item->setTag(choice.code);
        items.push_back(item);
    }
    zv::Menu* menu = zv::Menu::createWithArray(items);
    menu->alignItemsHorizontallyWithPadding(8);
    const zv::Size size = colorPanel_->getContentSize();
    menu->setPosition(0.5f * size.width, 0.4f * size.height);
    colorPanel_->addChild(menu);
}

// --- Geometry and touch ----------------------------------------------------------------------

Vec2 StarMatrix::getPositionByIndex(int i, int j) {
    const int w = Star::getStarWith();
    const int h = Star::getStarHeight();
    return Vec2(static_cast<float>(j * w + w / 2), static_cast<float>((10 - i) * h - h / 2));
}

Vec2 StarMatrix::boardOrigin() {
    // The design area, not the whole screen: a wide screen shows the design centred.
    const zv::Size visible = zv::Director::getInstance()->getWinSize();
    return Vec2((visible.width - 10 * Star::getStarWith()) / 2,
                (visible.height - 10 * Star::getStarHeight()) / 2 + boardLift());
}

Star* StarMatrix::getStarByTouch(const Vec2& p) {
    if (!touchVisibleSize_) touchVisibleSize_ = zv::Director::getInstance()->getWinSize();
    const zv::Size visible = *touchVisibleSize_;
    const int w = Star::getStarWith();
    const int h = Star::getStarHeight();
    const float y =
        static_cast<float>(static_cast<double>(p.y) -
                           (static_cast<double>(visible.height) - 10.0 * h) * 0.5 - boardLift());
    const float x = static_cast<float>(static_cast<double>(p.x) -
                                       (static_cast<double>(visible.width) - 10.0 * w) * 0.5);
    // Truncation toward zero; out-of-range (and NaN) points are refused before any cast.
    const float rowsUp = std::trunc(y / static_cast<float>(h));
    const float column = std::trunc(x / static_cast<float>(w));
    if (!(rowsUp >= 0 && rowsUp <= 9) || !(column >= 0 && column <= 9)) return nullptr;
    const int i = 9 - static_cast<int>(rowsUp);
    const int j = static_cast<int>(column);
    Star* star = stars_[i][j];
    if (!star) return nullptr;
    ZV_DEBUG("i=%d,j=%d", i, j);
    return star;
}

Star* StarMatrix::getStar(int i, int j) const {
    return BoardGrid::inside(i, j) ? stars_[i][j] : nullptr;
}

// --- Taps and scoring ------------------------------------------------------------------------

void StarMatrix::onTouch(const Vec2& p) {
    // The guide's end is stored with the tap that ends it.
    UserData::Batch batch;
    if (!guideAccepts(p)) return;
    if (colorPanel_ && colorPanel_->isVisible()) colorPanel_->setVisible(false);
    Star* star = getStarByTouch(p);
    if (!star) return;
    const GridCell cell = cellOf(star);
    if (grid_.isGrey(cell) || grid_.isIce(cell)) return;
    // The rules decide the whole tap on the grid; the stars then show the answer. The missile's
    // direction is drawn first, and only when the tap makes one.
    const int code = grid_.code(cell);
    const bool row = BoardRules::tapDrawsMissile(grid_, cell) && drawRowMissile();
    const ClearResult result = BoardRules::tap(grid_, cell, row);
    switch (code) {
        case StarCode::RowMissile:
            ZV_DEBUG("SIZE = %ld", static_cast<long>(result.stars.size()));
            playBlast(BoardRules::BlastKind::Row, star, result);
            break;
        case StarCode::ColumnMissile:
            playBlast(BoardRules::BlastKind::Column, star, result);
            break;
        case StarCode::BombStar:
            ZV_DEBUG("SIZE = %ld", static_cast<long>(result.stars.size()));
            playBlast(BoardRules::BlastKind::Bomb, star, result);
            break;
        default: {
            std::vector<GridCell> group;
            for (const ClearedStar& member : result.stars) group.push_back(member.cell);
            // A lonely star is not applied: it is selected and at once deselected.
            if (!result.applied) group.push_back(cell);
            selectGroup(group);
            ZV_DEBUG("SIZE = %d", static_cast<int>(selectedList_.size()));
            ZV_DEBUG("COLOR = %d", code);
            ZV_DEBUG("TOOL = %d", static_cast<int>(star->getToolType()));
            playGroup(star, result);
            break;
        }
    }
}

bool StarMatrix::drawRowMissile() {
    // Drawn even while the guide forces a row, so the random stream does not depend on it.
    return GameRandom::percent(BoardRules::kRowMissilePercent) || guide_.forcesRow();
}

void StarMatrix::genSelectedList(Star* start) {
    if (!start) {
        selectedList_.clear();
        return;
    }
    selectGroup(BoardRules::findGroup(grid_, cellOf(start)));
}

void StarMatrix::selectGroup(const std::vector<GridCell>& group) {
    selectedList_.clear();
    for (GridCell c : group) {
        Star* s = starAt(c);
        s->setSelected(true);
        selectedList_.push_back(s);
    }
    if (selectedList_.size() > 1) clearTipStar();
}

void StarMatrix::deleteSelectedList(Star* tapped) {
    const int n = static_cast<int>(selectedList_.size());
    ClearResult result;
    if (n > 1 && tapped) {
        std::vector<GridCell> group;
        group.reserve(selectedList_.size());
        for (const zv::RefPtr<Star>& s : selectedList_) group.push_back(cellOf(s.get()));
        const bool row = BoardRules::groupMakesMissile(n) && drawRowMissile();
        result = BoardRules::clearGroup(grid_, group, BoardRules::powerStarFor(n, row));
    }
    playGroup(tapped, result);
}

void StarMatrix::playGroup(Star* tapped, const ClearResult& result) {
    const int n = static_cast<int>(selectedList_.size());
    if (!result.applied || !tapped) {
        if (owner_) owner_->hideLinkNum();
        if (n == 1) selectedList_.front()->setSelected(false);
        selectedList_.clear();
        return;
    }
    const Vec2 tappedAt = tapped->getPosition();
    for (const ClearedStar& member : result.stars) {
        Star* s = starAt(member.cell);
        ZV_DEBUG("i = %d, j = %d", member.cell.i, member.cell.j);
        for (GridCell iced : member.iceBrokenAround) playIceBombAndClean(starAt(iced));
        if (member.fate == ClearedStar::BecamePower) {
            if (BoardRules::groupMakesMissile(n)) ZV_DEBUG("CREATE MISSILE");
            s->setFrame(Star::getImage(result.powerStar));
            s->setColor(result.powerStar);
            playCreateToolEffect(s);
        } else {
            removeStar(s, result.value, true);
        }
    }

    refreshScore(result.points, tappedAt, n);
    showComboEffect(n, this);
    adjustMatrix();
    checkEnded();
    selectedList_.clear();
}

void StarMatrix::removeStar(Star* star, int value, bool flash) {
    const zv::RefPtr<Star> keep(star);
    BoardEffects::showStarBurst(star->getColor(), star->getPosition(), this, flash);
    feedback(star, value);
    detach(star);
}

void StarMatrix::feedback(Star* star, int value) {
    if (GameUtil::bossCome()) {
        playAttrackBossEffect(star->getPosition(), value);
        return;
    }
    // In the centre of the cell it empties (a star lifted by a cross shows it where it stands);
    // one number a cell, the newest.
    const int i = star->getIndexI(), j = star->getIndexJ();
    const Vec2 at = onGrid(star) ? getPositionByIndex(i, j) : star->getPosition();
    zv::RefPtr<zv::Node>& slot = numbers_[i][j];
    if (slot && slot->getParent()) slot->removeFromParent();
    slot = BoardEffects::showScoreNumber(this, at, star->getColor(), value,
                                         static_cast<float>(Star::getStarWith()));
}

void StarMatrix::dropCoveredNumbers() {
    const float w = static_cast<float>(Star::getStarWith());
    const float h = static_cast<float>(Star::getStarHeight());
    for (auto& row : numbers_)
        for (zv::RefPtr<zv::Node>& slot : row) {
            if (!slot) continue;
            bool covered = !slot->getParent();
            // Gone once a star stands over most of it, its own cell's or one gliding across.
            for (int k = 0; k < BoardGrid::kCells && !covered; ++k) {
                const Star* star = stars_[k / kColumns][k % kColumns];
                if (!star) continue;
                const Vec2 d = star->getPosition() - slot->getPosition();
                covered = std::fabs(d.x) < w / 2 && std::fabs(d.y) < h / 2;
            }
            if (!covered) continue;
            if (slot->getParent()) slot->removeFromParent();
            slot = nullptr;
        }
}

// The rules have already emptied the cell in the grid; this takes the star off the view.
void StarMatrix::detach(Star* star) {
    const zv::RefPtr<Star> keep(star);
    stars_[star->getIndexI()][star->getIndexJ()] = nullptr;
    star->setSelected(false);
    star->removeFromParent();
}

void StarMatrix::showScoreFlight(int points, const Vec2& position) {
    // Every clear's points fly at once for their own second; the one that comes into view takes
    // the lane, and those still in the air fade where they are. A queue of quick clears' points
    // would outlive its level, and two on the lane could meet, since a flight that starts nearer
    // the lane's end runs slower.
    flights_.erase(std::remove_if(flights_.begin(), flights_.end(),
                                  [](const zv::RefPtr<zv::Node>& f) { return !f->getParent(); }),
                   flights_.end());
    zv::Node* flight = showGetScoreEffect(points, position, this, [this](zv::Node* shown) {
        for (const zv::RefPtr<zv::Node>& other : flights_)
            if (other.get() != shown && other->isVisible()) retireScoreEffect(other.get());
        flights_.erase(std::remove_if(flights_.begin(), flights_.end(),
                                      [shown](const zv::RefPtr<zv::Node>& f) {
                                          return f.get() != shown && f->isVisible();
                                      }),
                       flights_.end());
    });
    if (flight) flights_.emplace_back(flight);
}

void StarMatrix::checkEnded() {
    if (!isEnded() || matrixEnded_) return;
    matrixEnded_ = true;
    if (BoardOwner* owner = owner_) {
        const zv::RefPtr<StarMatrix> self(this);
        owner->ownerNode()->runAction(
            zv::Sequence::create(zv::DelayTime::create(0.1f), zv::CallFunc::create([self, owner]() {
                                     owner->floatLeftStarMsg(self->getLeftStarNum());
                                 })));
    }
    ZV_DEBUG("ENDED");
}

void StarMatrix::refreshScore(int points, const Vec2& position, int linked) {
    GAMEDATA* game = GAMEDATA::getInstance();
    BoardClear clear;
    clear.scored = !GameUtil::bossCome();
    clear.linked = linked;
    {
        // The best score with its flag, the board, the level and the score of one clear are
        // stored together; on a boss level the board with the damage its bullets carry.
        UserData::Batch batch;
        if (clear.scored) game->addCurScore(points);
        saveData();
        batch.commit();
    }
    if (clear.scored) clear.points = points;
    clear.score = game->getCurScore();
    if (owner_) owner_->boardCleared(clear);
    if (!clear.scored) return;
    showScoreFlight(points, position);

    const int target = LevelRules::levelTarget(game->getCurLevel() + 1);
    if (game->getCurScore() < target || targetReached_) return;
    // Marked at once, so that two clears before the next frame cannot start two shows.
    targetReached_ = true;
    BoardFireworks::startShow(this);
}

void StarMatrix::playIceBombAndClean(Star* star) {
    if (!star) return;
    // The view only: every caller has broken the ice in the grid through the rules.
    star->removeIce();
    const Vec2 at = star->getPosition();
    // The shatter's offsets place the shards over a star given in board coordinates when they
    // are added to the layer that holds the board (the screen's space), so they go there.
    BoardEffects::playStrip(this, kIceBreak, at, kEffectZ, Vec2(0.5f, 0.5f), [this, at]() {
        showShatterEffect(10, at, getParent() ? getParent() : this);
    });
}

void StarMatrix::playAttrackBossEffect(const Vec2& position, int value) {
    if (!owner_ || owner_->bossIsDeath()) return;
    zv::Sprite* bullet = zv::Sprite::create("icon_bullet.png");
    bullet->setPosition(position);
    addChild(bullet, kEffectZ);

    // The curve ends at the boss figure, or without one above the board's centre, 30 units
    // below the top of the screen.
    const float half = 10 * Star::getStarWith() * 0.5f;
    const zv::Size visible = zv::Director::getInstance()->getVisibleSize();
    zv::BezierConfig path;
    const float side = position.x < half ? 100.0f : -100.0f;
    path.controlPoint1 = Vec2(position.x + side, position.y + 50);
    path.controlPoint2 = Vec2(position.x + side, position.y + 100);
    path.endPosition = Vec2(half, visible.height - boardOrigin().y - 30);
    Vec2 aim;
    if (owner_->bossAimPoint(&aim)) path.endPosition = convertToNodeSpace(aim);
    // Saved with the board from the moment it leaves, as a clear's points are saved before
    // they reach the score.
    bulletDamage_ += std::max(0, value);
    bullet->runAction(zv::Sequence::create(
        zv::ScaleTo::create(0.1f, 1.5f), zv::DelayTime::create(0.4f),
        zv::Spawn::create(zv::BezierTo::create(0.4f, path), zv::ScaleTo::create(0.4f, 1.0f),
                          zv::FadeOut::create(0.4f)),
        zv::CallFunc::create([this, value]() {
            bulletDamage_ -= std::max(0, value);
            if (owner_) owner_->onAttrackBoss(value);
        }),
        zv::RemoveSelf::create()));
}

void StarMatrix::playCreateToolEffect(Star* star) {
    // A flash: none while motion is reduced (the new picture tells of the power star).
    if (!star || ReducedMotion::isOn()) return;
    const zv::Size size = star->getContentSize();
    BoardEffects::playStrip(star, kToolCreate, Vec2(size.width / 2, size.height / 2), kEffectZ);
}

// --- Power stars ---------------------------------------------------------------------------

void StarMatrix::playTargets(const ClearResult& result) {
    for (const ClearedStar& target : result.stars) {
        Star* s = starAt(target.cell);
        if (target.showsValue) feedback(s, result.value);
        if (target.fate == ClearedStar::IceBroken) {
            playIceBombAndClean(s);
        } else if (target.fate == ClearedStar::Removed) {
            BoardEffects::showStarBurst(s->getColor(), s->getPosition(), this, false);
            detach(s);
        }
    }
}

void StarMatrix::playBlast(BoardRules::BlastKind kind, Star* firing, const ClearResult& result) {
    if (!firing) return;
    if (result.stars.size() > 1) clearTipStar();
    if (kind == BoardRules::BlastKind::Bomb) {
        // The layer shakes when the explosion has burnt out; with reduced motion the explosion
        // only fades and nothing shakes. Nothing of the rules waits for it.
        if (ReducedMotion::isOn())
            BoardEffects::fadeStrip(this, kBombBlast, firing->getPosition(), kEffectZ);
        else
            BoardEffects::playStrip(this, kBombBlast, firing->getPosition(), kEffectZ,
                                    Vec2(0.5f, 0.5f), nullptr, [this]() { shakeAllStar(); });
        Audio::getInstance()->playBomb();
    } else {
        firing->setOpacity(0);
        BoardEffects::playMissile(this, firing->getPosition(), kind == BoardRules::BlastKind::Row);
        shakeAllStar();
    }
    const Vec2 firedAt = firing->getPosition();
    playTargets(result);

    // Caught power stars fire one after another, 0.7 s apart, at most five; a blast that is
    // itself part of a chain starts none, and what it caught stays. Only a blast that caught
    // one starts a chain, and the chain is marked running from its start: so one chain runs at
    // a time, and no chain's end can clear the mark while another chain is still firing.
    if (!autoToolRunning_ && !result.chain.empty()) {
        autoToolRunning_ = true;
        std::vector<zv::RefPtr<Star>> chain;
        for (GridCell c : result.chain) chain.push_back(starAt(c));
        std::vector<zv::FiniteTimeAction*> steps;
        for (size_t k = 0; k < BoardRules::kChainLength; ++k) {
            if (k > 0) steps.push_back(zv::DelayTime::create(kChainInterval));
            zv::RefPtr<Star> member = k < chain.size() ? chain[k] : zv::RefPtr<Star>();
            steps.push_back(zv::CallFunc::create([this, member]() {
                if (member) autoUseTool(member.get());
            }));
        }
        steps.push_back(zv::DelayTime::create(kChainInterval));
        steps.push_back(zv::CallFunc::create([this]() { autoToolRunning_ = false; }));
        runAction(zv::Sequence::create(steps));
    }

    // The link tip tells of a tapped group; a blast is none.
    if (owner_) owner_->hideLinkNum();
    refreshScore(result.points, firedAt);
    adjustMatrix();
    checkEnded();
}

bool StarMatrix::onBomb(const Vec2& p) {
    Star* star = getStarByTouch(p);
    if (!star) return false;
    const ClearResult result = BoardRules::bomb(grid_, cellOf(star));
    ZV_DEBUG("SIZE = %ld", static_cast<long>(result.stars.size()));
    playBlast(BoardRules::BlastKind::Bomb, star, result);
    return true;
}

void StarMatrix::autoUseTool(Star* star) {
    autoToolRunning_ = true;
    const zv::RefPtr<Star> member(star);
    runAction(zv::Sequence::create(zv::DelayTime::create(0), zv::CallFunc::create([this, member]() {
                                       Star* s = member.get();
                                       // Gone since it was caught: removed, or lifted by a cross.
                                       if (!onGrid(s)) return;
                                       const int code = grid_.code(cellOf(s));
                                       const ClearResult result =
                                           BoardRules::firePowerStar(grid_, cellOf(s));
                                       switch (code) {
                                           case StarCode::RowMissile:
                                               playBlast(BoardRules::BlastKind::Row, s, result);
                                               break;
                                           case StarCode::ColumnMissile:
                                               playBlast(BoardRules::BlastKind::Column, s, result);
                                               break;
                                           case StarCode::BombStar:
                                               playBlast(BoardRules::BlastKind::Bomb, s, result);
                                               break;
                                           default:
                                               break;
                                       }
                                   })));
}

void StarMatrix::shakeAllStar() {
    if (owner_) GameUtil::shake(owner_->ownerNode());
}

bool StarMatrix::onGrid(const Star* star) const {
    return star && star->getParent() == this &&
           getStar(star->getIndexI(), star->getIndexJ()) == star;
}

// --- Tools -----------------------------------------------------------------------------------

bool StarMatrix::onMissile(const Vec2& p) {
    Star* star = getStarByTouch(p);
    if (!star || !BoardRules::canChangeColor(grid_, cellOf(star))) return false;
    ChangeColor(p);
    genMissileSelectedList(star);
    ZV_DEBUG("SIZE = %ld", static_cast<long>(missileList_.size()));
    return true;
}

void StarMatrix::ChangeColor(const Vec2& p) {
    Star* star = getStarByTouch(p);
    if (!star || !colorPanel_) return;
    const Vec2 at = star->getPosition();
    colorPanel_->setVisible(true);
    if (star->getIndexJ() == 0) {
        colorPanel_->setSpriteFrame("colorful_bg_l.png");
        colorPanel_->setPosition(at.x + kPanelSideShift, at.y - kPanelDrop);
    } else if (star->getIndexJ() == kColumns - 1) {
        colorPanel_->setSpriteFrame("colorful_bg_r.png");
        colorPanel_->setPosition(at.x - kPanelSideShift, at.y - kPanelDrop);
    } else {
        colorPanel_->setSpriteFrame("colorful_bg_m.png");
        colorPanel_->setPosition(at.x, at.y - kPanelDrop);
    }
}

void StarMatrix::genMissileSelectedList(Star* star) {
    missileList_.clear();
    if (star) missileList_.push_back(star);
}

void StarMatrix::selectedChangeColor(zv::Ref* sender) {
    if (colorPanel_) colorPanel_->setVisible(false);
    const auto* item = dynamic_cast<const zv::Node*>(sender);
    if (!item || missileList_.empty()) return;
    const zv::RefPtr<Star> star = missileList_.front();
    const int code = item->getTag();
    // While the panel was open a chain may have taken the star, or the level may have frozen:
    // nothing is recoloured and no tool is spent.
    if (!onGrid(star.get()) || !BoardRules::canChangeColor(grid_, cellOf(star.get()))) {
        zv::log("board: the star to recolour has gone; no tool used");
        missileList_.clear();
        return;
    }
    if (code == grid_.code(cellOf(star.get()))) return;
    // The spent tool and the recoloured board are stored together: a kill in between would
    // take the tool and lose what it bought.
    UserData::Batch batch;
    if (!GAMEDATA::getInstance()->useMissile(1)) {
        zv::log("board: no colour-change tool left; the star keeps its colour");
        return;
    }
    ZV_DEBUG("%d", code);
    BoardRules::changeColor(grid_, cellOf(star.get()), code);
    star->changeColor(code);
    // The groups have changed under a hint that may be pulsing.
    clearTipStar();
    BoardEffects::playRecolour(star.get(), code);
    saveData();
    batch.commit();
    // A new colour can take away the last pair.
    checkEnded();
}

bool StarMatrix::onCross(const Vec2& p) {
    Star* star = getStarByTouch(p);
    if (!star) return false;
    if (grid_.isIce(cellOf(star))) {
        BoardRules::cross(grid_, cellOf(star));
        playIceBombAndClean(star);
        // Nothing scores, so nothing else would save the board the tool changed.
        saveData();
        return true;
    }
    genCrossSelectedList(star);
    ZV_DEBUG("SIZE = %ld", static_cast<long>(crossList_.size()));
    // The hammer scores when it lands; the board and the points (or the boss's damage) it will
    // bring are stored now, with the tool the caller spends.
    saveData();
    playCrossEffectAndClearStar(star);
    return true;
}

void StarMatrix::genCrossSelectedList(Star* star) {
    if (!onGrid(star)) return;
    // The cell is free at once; the star stays in the scene under the hammer, which scores
    // what the rules answered now.
    crossResults_.push_back(BoardRules::cross(grid_, cellOf(star)));
    stars_[star->getIndexI()][star->getIndexJ()] = nullptr;
    star->setSelected(true);
    crossList_.push_back(star);
}

void StarMatrix::playCrossEffectAndClearStar(Star* star) {
    if (!star) return;
    const zv::RefPtr<Star> target(star);
    BoardEffects::playStrip(this, kHammer, star->getPosition(), kEffectZ, Vec2(0.5f, 0.5f), nullptr,
                            [this, target]() {
                                shakeAllStar();
                                deleteCrossSelectedList(target.get());
                            });
}

// Each hammer scores its own star, so two crosses struck within 0.45 s both count.
void StarMatrix::deleteCrossSelectedList(Star* star) {
    auto it = std::find_if(crossList_.begin(), crossList_.end(),
                           [star](const zv::RefPtr<Star>& s) { return s.get() == star; });
    if (it == crossList_.end()) return;
    const zv::RefPtr<Star> keep(star);
    const auto index = it - crossList_.begin();
    const ClearResult result = crossResults_[index];
    crossList_.erase(it);
    crossResults_.erase(crossResults_.begin() + index);
    const Vec2 at = star->getPosition();
    if (result.stars.front().showsValue) feedback(star, result.value);
    BoardEffects::showStarBurst(star->getColor(), at, this, false);
    // Its cell was emptied when the cross struck and may hold another star by now.
    star->setSelected(false);
    star->removeFromParent();
    if (owner_) owner_->hideLinkNum();
    refreshScore(result.points, at);
    adjustMatrix();
    checkEnded();
}

bool StarMatrix::onSameColor(const Vec2& p) {
    Star* star = getStarByTouch(p);
    if (!star || star->isGrey()) return false;
    genSameColorSelectedList(star);
    ZV_DEBUG("SIZE = %ld", static_cast<long>(sameColorList_.size()));
    // The stars go after a pause; the board as they leave it and their points (or the damage
    // their bullets will do) are stored now, with the tool the caller spends. Whatever happens
    // during the pause is stored again when they go.
    {
        BoardGrid after = grid_;
        std::vector<GridCell> cells;
        for (const zv::RefPtr<Star>& s : sameColorList_)
            if (onGrid(s.get())) cells.push_back(cellOf(s.get()));
        const ClearResult result = BoardRules::clearSameColor(after, cells);
        const bool boss = GameUtil::bossCome();
        if (result.applied)
            saveBoard(after, pendingPoints() + (boss ? 0 : result.points),
                      static_cast<int>(std::min<long long>(
                          pendingDamage() + (boss ? bulletsOf(result) : 0), INT_MAX)));
    }
    playSameColorEffectAndClearStar(star);
    return true;
}

void StarMatrix::genSameColorSelectedList(Star* star) {
    sameColorList_.clear();
    if (!star) return;
    for (GridCell c : BoardRules::sameColorTargets(grid_, cellOf(star)))
        sameColorList_.push_back(starAt(c));
    if (sameColorList_.size() > 1) clearTipStar();
}

// The pause is the board's, not the touched star's: a tap may clear that star meanwhile, and
// its targets must still go.
void StarMatrix::playSameColorEffectAndClearStar(Star* star) {
    if (!star) return;
    const std::vector<zv::RefPtr<Star>> targets(sameColorList_.begin(), sameColorList_.end());
    const Vec2 at = star->getPosition();
    for (const zv::RefPtr<Star>& s : targets) playSameColorSelectedEccect(s.get());
    runAction(zv::Sequence::create(zv::DelayTime::create(kSameColorDelay),
                                   zv::CallFunc::create([this, targets, at]() {
                                       // The list is this pick's unless a later pick has replaced
                                       // it.
                                       if (!targets.empty() && !sameColorList_.empty() &&
                                           sameColorList_.front().get() == targets.front().get())
                                           sameColorList_.clear();
                                       clearSameColorStars(targets, at);
                                   })));
}

void StarMatrix::deleteSameColorSelectedList(Star* touched) {
    const std::vector<zv::RefPtr<Star>> targets(sameColorList_.begin(), sameColorList_.end());
    sameColorList_.clear();
    clearSameColorStars(targets, touched ? touched->getPosition() : Vec2());
}

void StarMatrix::clearSameColorStars(const std::vector<zv::RefPtr<Star>>& targets, const Vec2& at) {
    // Taps, chains and crosses go on during the pause: targets are taken where they stand now,
    // and those that have left the grid are not counted.
    std::vector<GridCell> cells;
    for (const zv::RefPtr<Star>& s : targets)
        if (onGrid(s.get())) cells.push_back(cellOf(s.get()));
    const ClearResult result = BoardRules::clearSameColor(grid_, cells);
    if (!result.applied) return;
    playTargets(result);
    if (owner_) owner_->hideLinkNum();
    refreshScore(result.points, at);
    adjustMatrix();
    checkEnded();
}

void StarMatrix::playSameColorSelectedEccect(Star* star) {
    if (!star) return;
    const zv::Size size = star->getContentSize();
    BoardEffects::playStrip(star, kSameColorMark, Vec2(size.width / 2, size.height / 2), 0);
}

// --- Level start -----------------------------------------------------------------------------

void StarMatrix::createTempTool(const PowerStarChoice& bought) {
    guide_.show();
    ZV_DEBUG("%d, %d, %d", bought.rowMissile ? 1 : 0, bought.columnMissile ? 1 : 0,
             bought.bombStar ? 1 : 0);
    const std::vector<PlacedPowerStar> placed = BoardGenerator::startPowerStars(grid_, bought);
    BoardGenerator::applyPowerStars(grid_, placed);
    for (const PlacedPowerStar& p : placed) {
        Star* star = starAt(p.cell);
        star->setFrame(Star::getImage(p.code));
        star->setColor(p.code);
    }
    // Bought with gold: a game resumed from here keeps them.
    if (!placed.empty()) saveData();
}

bool StarMatrix::guideAccepts(const Vec2& p) {
    if (!guide_.isBuilt() || !isFirstLevel1()) return true;
    return guide_.accepts(getStarByTouch(p));
}

// --- Compaction ------------------------------------------------------------------------------

void StarMatrix::adjustMatrix() {
    for (const StarMove& move : BoardRules::compact(grid_)) {
        Star* star = starAt(move.from);
        stars_[move.to.i][move.to.j] = star;
        stars_[move.from.i][move.from.j] = nullptr;
        star->setIndex_ij(move.to.i, move.to.j);
        star->setDesPosition(getPositionByIndex(move.to.i, move.to.j));
    }
    tipTool();
    clearTipStar();
}

void StarMatrix::updateStar(float) {
    for (auto& row : stars_)
        for (Star* star : row)
            if (star) star->updatePosition();
    dropCoveredNumbers();
}

// --- Level end and hints ---------------------------------------------------------------------

bool StarMatrix::isEnded() const {
    return BoardRules::isEnded(grid_);
}

bool StarMatrix::readyEnd() const {
    return BoardRules::readyEnd(grid_);
}

void StarMatrix::tipTool() {
    if (!BoardRules::readyEnd(grid_)) return;
    for (GridCell c : BoardRules::powerStarCells(grid_)) {
        Star* star = starAt(c);
        star->setTipSelected(false);
        star->showTipEffect();
    }
}

void StarMatrix::tipStarList() {
    tipList_.clear();
    for (GridCell c : BoardRules::findHint(grid_)) tipList_.push_back(starAt(c));
    // During the first-level guide the search still succeeds, but nothing pulses.
    if (isFirstLevel1()) return;
    for (const zv::RefPtr<Star>& member : tipList_) member->showTipEffect();
}

void StarMatrix::clearTipStar() {
    for (const zv::RefPtr<Star>& member : tipList_) member->stopTipEffect();
    tipList_.clear();
}

int StarMatrix::getLeftStarNum() const {
    return BoardRules::leftStarNum(grid_);
}

void StarMatrix::setGrey() {
    // The decision may remove this board from the layer (game over); it lives to the end here.
    const zv::RefPtr<StarMatrix> keep(this);
    frozen_ = BoardGenerator::leftoversOf(grid_);
    for (int k = 0; k < BoardGrid::kCells; ++k) {
        const GridCell c = GridCell::fromIndex(k);
        if (!grid_.hasStar(c)) continue;
        grid_.setCode(c, StarCode::Grey);
        Star* star = starAt(c);
        star->stopTipEffect();
        star->setPerColor((*frozen_)[k]);
        star->grey();
    }
    GAMEDATA* game = GAMEDATA::getInstance();
    const int level = game->getCurLevel();
    LevelRules::End end;
    end.allGrey = isAllGrey();
    end.boss = GameUtil::bossCome();
    // Asked of the boss only on a boss level whose board cleared stars.
    end.bossDefeated = !end.allGrey && end.boss && owner_ && owner_->bossIsDeath();
    end.score = game->getCurScore();
    end.target = LevelRules::levelTarget(level + 1);
    const LevelRules::Outcome outcome = LevelRules::decide(end);
    if (outcome == LevelRules::Outcome::Pass) {
        game->setCurLevel(level + 1);
        UserData::setLevel(level);
        Analytics::onComplete(level + 1);
        if (owner_) owner_->gotoNextLevel();
        GameEvent::throwEvent(LevelUpdate);
    } else if (outcome == LevelRules::Outcome::GameOver) {
        Analytics::onFailed(level + 1);
        if (owner_) owner_->gameOver();
        ZV_DEBUG("GAME OVER");
    } else {
        if (owner_) owner_->gotoGameOver();
    }
}

bool StarMatrix::isAllGrey() const {
    for (int k = 0; k < BoardGrid::kCells; ++k)
        if (!grid_.isGrey(GridCell::fromIndex(k))) return false;
    return true;
}

bool StarMatrix::isStarGrey(int i, int j) const {
    return grid_.isGrey(GridCell{i, j});
}

int StarMatrix::perColor(int i, int j) const {
    if (!isStarGrey(i, j)) return Star::kNoPerColor;
    // A grey star that no freeze of this board made (a board laid out with grey stars)
    // remembers nothing.
    return frozen_ ? (*frozen_)[GridCell{i, j}.index()] : Star::kNoPerColor;
}

Leftovers StarMatrix::leftovers() const {
    Leftovers left;
    for (int k = 0; k < BoardGrid::kCells; ++k) {
        const GridCell c = GridCell::fromIndex(k);
        left[k] = isStarGrey(c.i, c.j) ? perColor(c.i, c.j) : BoardGenerator::kNoLeftover;
    }
    return left;
}

void StarMatrix::setGreyVisible(bool visible) {
    for (int k = 0; k < BoardGrid::kCells; ++k) {
        const GridCell c = GridCell::fromIndex(k);
        if (grid_.isIce(c)) starAt(c)->setVisible(visible);
    }
}

bool StarMatrix::isFirstLevel1() {
    return GAMEDATA::getInstance()->getCurLevel() == 0 && UserData::getFirstUsedFlag();
}

// --- Saved board -----------------------------------------------------------------------------

void StarMatrix::saveData() {
    saveBoard(grid_, pendingPoints(), pendingDamage());
}

int StarMatrix::pendingPoints() const {
    if (GameUtil::bossCome()) return 0;
    long long sum = 0;
    for (const ClearResult& r : crossResults_) sum += r.points;
    return static_cast<int>(std::min<long long>(sum, INT_MAX));
}

int StarMatrix::pendingDamage() const {
    // A dead boss takes nothing more; its stored damage already fells it.
    if (!GameUtil::bossCome() || !owner_ || owner_->bossIsDeath()) return 0;
    long long sum = bulletDamage_;
    for (const ClearResult& r : crossResults_) sum += bulletsOf(r);
    return static_cast<int>(std::min<long long>(sum, INT_MAX));
}

void StarMatrix::saveBoard(const BoardGrid& board, int pendingPoints, int pendingDamage) {
    // Saved as the board stands once its gaps are closed: a clear scores, and so saves, before
    // its stars fall, and a board resumed from that moment must not hang in mid-air.
    BoardGrid grid = board;
    BoardRules::compact(grid);
    GAMEDATA* game = GAMEDATA::getInstance();
    // Stars a spent tool has taken but not yet scored count in the score saved beside the
    // board that lost them, and in the best score when they pass it.
    const int score = static_cast<int>(std::min<long long>(
        static_cast<long long>(game->getCurScore()) + std::max(0, pendingPoints),
        GAMEDATA::kMaxScore));
    UserData::Batch batch;
    UserData::setData(BoardBlobs::encodeColors(grid));
    UserData::setIceData(BoardBlobs::encodeIce(grid));
    UserData::setLevel(game->getCurLevel());
    UserData::setScore(score);
    if (score > game->getHistoryScore()) {
        UserData::setBestScore(score);
        UserData::setNewRecord(true);
    }
    // A boss board keeps its boss's damage, with what is on its way to the boss, up to the hit
    // points that fell it; any other board a full boss for the next fight.
    int damage = 0;
    if (GameUtil::bossCome() && owner_)
        damage = static_cast<int>(std::min<long long>(
            static_cast<long long>(std::max(0, owner_->bossDamage())) + std::max(0, pendingDamage),
            LevelRules::kBossHitPoints));
    UserData::setBossDamage(damage);
    if (batch.commit()) return;
    // A commit that failed for want of the disk is kept in memory and goes first into every
    // later one; only a refused one is rolled back.
    if (UserData::storeHealth().state == zv::SettingsStore::Health::State::Failing)
        zv::log(
            "board: the save did not reach the file; it is kept in memory and written with the "
            "next save that succeeds");
    else
        zv::log("board: the save was refused and rolled back; the board stored before it stands");
}
