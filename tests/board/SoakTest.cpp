// A bot plays generated levels through the board's nodes, with random taps and every tool, and
// checks each move against the grid rules, the saved board and a brute-force end test.
//
// The normal suite plays a few hundred levels; ZELVORA_SOAK_LEVELS sets how many (the long run
// is 10,000 or more), ZELVORA_SOAK_SEED the bot's own random stream. ZELVORA_SOAK_TRACE=FILE
// writes every move's score and board there, so two builds can be shown to play alike.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "rules/BoardBlobs.h"
#include "rules/BoardRules.h"
#include "board/StarMatrix.h"
#include "data/DataManger.h"
#include "data/UserData.h"
#include "platform/audio/SoundPlayer.h"
#include "platform/base/Clock.h"
#include "platform/base/Log.h"
#include "platform/scene/Menu.h"
#include "platform/scene/MenuItem.h"
#include "platform/store/SettingsStore.h"
#include "state/Audio.h"
#include "state/GAMEDATA.h"
#include "state/GameUtil.h"
#include "support/BoardFixture.h"
#include "support/CountedSounds.h"
#include "support/GameResources.h"
#include "support/SceneFixture.h"

namespace {

long envNumber(const char* name, long fallback) {
    const char* text = std::getenv(name);
    if (!text || !*text) return fallback;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    return end && *end == '\0' && value > 0 ? value : fallback;
}

std::unique_ptr<std::ofstream> openTrace() {
    const char* path = std::getenv("ZELVORA_SOAK_TRACE");
    if (!path || !*path) return nullptr;
    return std::make_unique<std::ofstream>(path);
}

// --- The brute-force end test, written apart from the rules ------------------------------------

// Whether a tap on the cell would do something: a free power star fires, a free plain star
// with a free neighbour of its code clears.
bool tapWouldClear(const BoardGrid& g, int i, int j) {
    if (!g.hasStar(i, j) || g.isIce(i, j)) return false;
    const int code = g.code(i, j);
    if (code == StarCode::Grey) return false;
    if (code >= StarCode::RowMissile && code <= StarCode::BombStar) return true;
    const int di[4] = {-1, 1, 0, 0};
    const int dj[4] = {0, 0, -1, 1};
    for (int d = 0; d < 4; ++d) {
        const int ni = i + di[d], nj = j + dj[d];
        if (ni < 0 || ni > 9 || nj < 0 || nj > 9) continue;
        if (g.hasStar(ni, nj) && !g.isIce(ni, nj) && g.code(ni, nj) == code) return true;
    }
    return false;
}

bool anyMoveLeft(const BoardGrid& g) {
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j)
            if (tapWouldClear(g, i, j)) return true;
    return false;
}

// The size of the group a tap on a free plain star clears: a flood fill over free stars of the
// same code, in any order.
int groupSize(const BoardGrid& g, int i, int j) {
    const int code = g.code(i, j);
    std::array<bool, 100> seen{};
    std::vector<int> stack{10 * i + j};
    seen[10 * i + j] = true;
    int n = 0;
    while (!stack.empty()) {
        const int k = stack.back();
        stack.pop_back();
        ++n;
        const int ci = k / 10, cj = k % 10;
        const int next[4][2] = {{ci - 1, cj}, {ci + 1, cj}, {ci, cj - 1}, {ci, cj + 1}};
        for (const auto& c : next) {
            if (c[0] < 0 || c[0] > 9 || c[1] < 0 || c[1] > 9) continue;
            const int nk = 10 * c[0] + c[1];
            if (seen[nk] || !g.hasStar(c[0], c[1]) || g.isIce(c[0], c[1])) continue;
            if (g.code(c[0], c[1]) != code) continue;
            seen[nk] = true;
            stack.push_back(nk);
        }
    }
    return n;
}

// --- What a move should do -----------------------------------------------------------------------

enum class Move { Tap, Bomb, Cross, SameColor, ColourChange };

const char* moveName(Move m) {
    switch (m) {
        case Move::Tap:
            return "tap";
        case Move::Bomb:
            return "bomb";
        case Move::Cross:
            return "cross";
        case Move::SameColor:
            return "same colour";
        default:
            return "colour change";
    }
}

struct Expected {
    bool applied = false;
    int points = 0;
    bool saves = false;
    bool recolours = false;  // a colour change to another colour
    // The board once everything the move set off has happened, gaps closed.
    BoardGrid after;
    // A group of 5 to 7 leaves a missile whose direction the board draws: this cell may hold
    // either missile.
    bool eitherMissile = false;
    GridCell missileCell;
    // How long the move keeps the board busy.
    bool chain = false;
    bool delayed = false;
};

Expected predict(const BoardGrid& before, Move move, GridCell cell, int colour) {
    Expected e;
    BoardGrid g = before;
    ClearResult r;
    switch (move) {
        case Move::Tap: {
            if (!g.hasStar(cell) || g.isIce(cell) || g.isGrey(cell)) break;
            if (g.isPowerStar(cell)) {
                r = BoardRules::firePowerStar(g, cell);
                break;
            }
            const int n = groupSize(before, cell.i, cell.j);
            if (n < 2) break;
            r = BoardRules::clearGroup(g, BoardRules::findGroup(g, cell),
                                       BoardRules::powerStarFor(n, true));
            if (r.points != 5 * n * n) {
                ADD_FAILURE() << "the rules score a group of " << n << " with " << r.points;
            }
            e.eitherMissile = BoardRules::groupMakesMissile(n);
            break;
        }
        case Move::Bomb:
            r = BoardRules::bomb(g, cell);
            break;
        case Move::Cross:
            r = BoardRules::cross(g, cell);
            e.delayed = r.applied;
            break;
        case Move::SameColor:
            r = BoardRules::sameColor(g, cell);
            e.delayed = r.applied;
            break;
        case Move::ColourChange:
            // Applied when the panel opens; the colour may be the one the star has.
            r.applied = BoardRules::canChangeColor(g, cell);
            if (r.applied) e.recolours = BoardRules::changeColor(g, cell, colour);
            break;
    }
    e.applied = r.applied;
    e.points = r.points;
    // A recolour saves only when it spends a tool, which the caller knows.
    e.saves = r.applied && move != Move::ColourChange;
    const std::vector<StarMove> moves = BoardRules::compact(g);
    if (e.eitherMissile) e.missileCell = BoardRules::followMoves(cell, moves);
    if (!r.chain.empty()) {
        e.chain = true;
        for (const ClearResult& blast : BoardRules::fireChain(g, r.chain, moves))
            e.points += blast.points;
    }
    e.after = g;
    return e;
}

bool sameBoard(const BoardGrid& actual, const Expected& e) {
    if (!e.eitherMissile) return actual == e.after;
    BoardGrid a = actual;
    if (a.code(e.missileCell) == StarCode::ColumnMissile)
        a.setCode(e.missileCell, StarCode::RowMissile);
    return a == e.after;
}

// --- The soak ----------------------------------------------------------------------------------

class SoakTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // In memory: ten thousand levels write the board after every clear.
        ASSERT_TRUE(zv::SettingsStore::getInstance().openInMemory());
        GAMEDATA::destroyInstance();
        GameUtil::resetScreenClass();
        CountedSounds::start();
        UserData::setFirstUsedFlag(false);
        DataManger::getInstance()->reset();
        DataManger::getInstance()->parseJsonFile();
        ASSERT_GE(DataManger::getInstance()->getAreaLevelDatas().size(), 100u);
        zv::Clock::startAt(1700000000);
        // Millions of debug lines are dropped; the board's and the store's error lines are
        // kept, and none may come.
        previousSink_ = zv::setLogSink([this](const std::string& line) {
            if (line.rfind("board:", 0) == 0 || line.rfind("settings store", 0) == 0) {
                if (errorLines_.size() < 5) errorLines_.push_back(line);
            }
        });
        layer_ = RecordingBoardOwner::create();
        scene()->addChild(layer_);
    }

    void TearDown() override {
        if (board_) board_->removeFromParent();
        if (previous_) previous_->removeFromParent();
        board_.reset();
        previous_.reset();
        layer_->removeFromParent();
        frames(1);
        zv::Clock::useRealTime();
        zv::setLogSink(std::move(previousSink_));
        DataManger::getInstance()->reset();
        CountedSounds::stop();
        GAMEDATA::destroyInstance();
        zv::SettingsStore::getInstance().close();
        SceneFixture::TearDown();
    }

    static zv::Vec2 cellPoint(GridCell c) {
        return StarMatrix::boardOrigin() + StarMatrix::getPositionByIndex(c.i, c.j);
    }

    // Frames as the game layer runs them: the glide, then the scheduler.
    void step(int n) {
        for (int k = 0; k < n; ++k) {
            if (board_) board_->updateStar(1.0f / 60);
            frames(1);
            ++framesRun_;
        }
    }

    std::string where(const char* what) const {
        std::ostringstream out;
        out << what << " at level " << levelsPlayed_ << " (index " << levelIndex_ << "), move "
            << movesInLevel_ << "\n"
            << board_->grid().toText();
        return out.str();
    }

    // Every cell holds nothing or a star with a valid code that knows its cell.
    bool cellsValid() {
        for (int i = 0; i < 10; ++i) {
            for (int j = 0; j < 10; ++j) {
                const Star* s = board_->getStar(i, j);
                if (!s) continue;
                if (!StarCode::isValid(s->getColor()) || s->getIndexI() != i ||
                    s->getIndexJ() != j || s->getParent() != board_.get()) {
                    ADD_FAILURE() << where("a broken cell") << "\ncell " << i << ", " << j
                                  << " code " << s->getColor();
                    return false;
                }
            }
        }
        return true;
    }

    // The saved colour and ice blobs are the board after each save and unchanged otherwise.
    bool savedBoardHolds(bool saved) {
        if (saved) {
            const BoardGrid grid = board_->grid();
            savedColours_ = BoardBlobs::encodeColors(grid);
            savedIce_ = BoardBlobs::encodeIce(grid);
        }
        if (UserData::getData() != savedColours_ || UserData::getIceData() != savedIce_) {
            ADD_FAILURE() << where(saved ? "the saved board differs from the board"
                                         : "the saved board changed without a save");
            return false;
        }
        return true;
    }

    bool endTestAgrees() {
        const BoardGrid grid = board_->grid();
        const bool ended = !anyMoveLeft(grid);
        if (board_->isEnded() != ended || board_->isMatrixEnded() != ended) {
            ADD_FAILURE() << where("the end test disagrees with the brute force") << "\nisEnded "
                          << board_->isEnded() << ", matrixEnded " << board_->isMatrixEnded()
                          << ", brute force " << ended;
            return false;
        }
        return true;
    }

    // Builds the next level's board: on the previous board's frozen stars, or as a relive of
    // the level whose start was recorded last.
    bool startLevel(bool relive) {
        GAMEDATA* game = GAMEDATA::getInstance();
        if (!relive) levelIndex_ = static_cast<int>(levelsPlayed_ % 130);
        game->setCurLevel(levelIndex_);
        game->setRelive(relive);
        const UserData::Blob levelIce = UserData::getLevelIceData();
        const UserData::Blob levelIceColours = UserData::getLevelIceColorData();
        zv::Clock::startAt(1700000000 + levelsPlayed_);
        StarMatrix* prev = relive ? nullptr : previous_.get();
        board_ = StarMatrix::create(layer_, prev, false);
        game->setRelive(false);
        if (!board_) {
            ADD_FAILURE() << "no board for level " << levelsPlayed_;
            return false;
        }
        board_->setPosition(StarMatrix::boardOrigin());
        layer_->addChild(board_.get());
        for (int k = 0; k < 100; ++k) {
            const GridCell c = GridCell::fromIndex(k);
            Star* s = board_->getStar(c.i, c.j);
            if (!s) {
                ADD_FAILURE() << where("a new board has an empty cell");
                return false;
            }
            bool iced = false;
            int code = -1;
            bool hidden = false;
            if (relive) {
                iced = levelIce.size() == 100 && levelIce[k] == 1;
                if (iced && levelIceColours.size() == 100) code = levelIceColours[k];
            } else if (prev && prev->isStarGrey(c.i, c.j)) {
                iced = true;
                code = prev->perColor(c.i, c.j);
                hidden = true;
            }
            if (s->isIce() != iced || (code >= 0 && s->getColor() != code) ||
                s->isVisible() == hidden) {
                ADD_FAILURE() << where(relive ? "relive ice is wrong" : "returning ice is wrong")
                              << "\ncell " << c.i << ", " << c.j;
                return false;
            }
        }
        // The first touch of the level removes the previous board and shows the returning ice.
        if (previous_) previous_->removeFromParent();
        previous_.reset();
        board_->setGreyVisible(true);

        PowerStarChoice bought;
        bought.rowMissile = bot_() % 3 == 0;
        bought.columnMissile = bot_() % 3 == 0;
        bought.bombStar = bot_() % 3 == 0;
        const bool ended = board_->isMatrixEnded();
        const BoardGrid drawn = board_->grid();
        board_->createTempTool(bought);
        const bool placed = board_->grid() != drawn;
        // Built with a move: saved. Power stars placed: saved again.
        if (!savedBoardHolds(!ended || placed)) return false;
        movesInLevel_ = 0;
        return true;
    }

    // One random move of the bot; false when a check failed.
    bool playMove() {
        ++movesInLevel_;
        ++moves_;
        const BoardGrid before = board_->grid();
        // Mostly stars, sometimes anywhere (empty cells, off the stars).
        GridCell cell = GridCell::fromIndex(static_cast<int>(bot_() % 100));
        if (bot_() % 5 != 0) {
            std::vector<GridCell> occupied;
            for (int k = 0; k < 100; ++k)
                if (before.hasStar(GridCell::fromIndex(k)))
                    occupied.push_back(GridCell::fromIndex(k));
            cell = occupied[bot_() % occupied.size()];
        }
        const int r = static_cast<int>(bot_() % 100);
        const Move move = r < 70   ? Move::Tap
                          : r < 78 ? Move::Bomb
                          : r < 86 ? Move::Cross
                          : r < 93 ? Move::SameColor
                                   : Move::ColourChange;
        const int colour = static_cast<int>(bot_() % 5);
        const Expected e = predict(before, move, cell, colour);
        const bool boss = GameUtil::bossCome();
        GAMEDATA* game = GAMEDATA::getInstance();
        const int scoreBefore = game->getCurScore();
        const int missilesBefore = game->getMissile();
        const zv::Vec2 p = cellPoint(cell);

        bool applied = true;
        switch (move) {
            case Move::Tap:
                board_->onTouch(p);
                break;
            case Move::Bomb:
                applied = board_->onBomb(p);
                break;
            case Move::Cross:
                applied = board_->onCross(p);
                break;
            case Move::SameColor:
                applied = board_->onSameColor(p);
                break;
            case Move::ColourChange:
                applied = board_->onMissile(p);
                if (applied) {
                    zv::MenuItem* item = colourChoice(colour);
                    if (!item) {
                        ADD_FAILURE() << where("the colour panel has no such colour");
                        return false;
                    }
                    item->activate();
                }
                break;
        }
        if (move != Move::Tap && applied != e.applied) {
            ADD_FAILURE() << where(moveName(move)) << "\nanswered " << applied << " at " << cell.i
                          << ", " << cell.j;
            return false;
        }
        // Only as long as the move keeps the board busy: the hammer, the same-colour pause, a
        // chain of 5 × 0.7 s.
        if (e.delayed) {
            step(1);
            while (!board_->getCrossList().empty() || !board_->getSameColorList().empty()) step(1);
        }
        if (e.chain) {
            step(2);
            while (board_->isAutoToolRunning()) step(1);
        }
        if (e.chain) ++chains_;

        const int expectedPoints = boss ? 0 : e.points;
        if (game->getCurScore() - scoreBefore != expectedPoints) {
            ADD_FAILURE() << where(moveName(move)) << "\nat " << cell.i << ", " << cell.j
                          << ": the score grew by " << game->getCurScore() - scoreBefore
                          << ", the rules say " << expectedPoints << "\nbefore:\n"
                          << before.toText();
            return false;
        }
        if (!sameBoard(board_->grid(), e)) {
            ADD_FAILURE() << where(moveName(move)) << "\nat " << cell.i << ", " << cell.j
                          << ": the rules leave\n"
                          << e.after.toText() << "\nbefore:\n"
                          << before.toText();
            return false;
        }
        const bool recoloured =
            move == Move::ColourChange && e.applied && before.code(cell) != colour;
        if (game->getMissile() != missilesBefore - (recoloured ? 1 : 0)) {
            ADD_FAILURE() << where("the colour change spent the wrong number of tools");
            return false;
        }
        const bool saves = e.saves || (e.recolours && missilesBefore > 0);
        return cellsValid() && savedBoardHolds(saves) && endTestAgrees();
    }

    zv::MenuItem* colourChoice(int code) const {
        for (zv::Node* child : board_->getColorPanel()->getChildren())
            if (auto* menu = dynamic_cast<zv::Menu*>(child))
                for (zv::Node* item : menu->getChildren())
                    if (item->getTag() == code) return dynamic_cast<zv::MenuItem*>(item);
        return nullptr;
    }

    // The level's end: reported once, 0.1 s later, with the stars left; then frozen.
    bool finishLevel() {
        const int left = board_->getLeftStarNum();
        step(7);
        const std::vector<std::string> reports = layer_->callsOf("floatLeftStarMsg");
        if (reports != std::vector<std::string>{"floatLeftStarMsg " + std::to_string(left)}) {
            ADD_FAILURE() << where("the end was not reported once") << "\n"
                          << (reports.empty() ? "no report" : reports.back());
            return false;
        }
        layer_->calls.clear();
        board_->setGrey();
        if (trace_)
            for (const std::string& call : layer_->calls) *trace_ << "end: " << call << "\n";
        layer_->calls.clear();
        previous_ = board_;
        board_.reset();
        return true;
    }

    void soak(long levels) {
        GAMEDATA::getInstance()->setMissile(1000000);
        const auto started = std::chrono::steady_clock::now();
        bool relive = false;
        for (levelsPlayed_ = 0; levelsPlayed_ < levels; ++levelsPlayed_) {
            if (!startLevel(relive)) return;
            // Now and then the game is resumed from its save in the middle of a level.
            const int resumeAt = bot_() % 8 == 0 ? static_cast<int>(bot_() % 12) + 1 : -1;
            while (!board_->isMatrixEnded()) {
                if (movesInLevel_ > 2000) {
                    ADD_FAILURE() << where("a level that never ends");
                    return;
                }
                if (!playMove()) return;
                traceMove();
                if (movesInLevel_ == resumeAt && !board_->isMatrixEnded() && !resume()) return;
            }
            if (!finishLevel()) return;
            // A level is played again from its start now and then, as after a watched video.
            relive = bot_() % 10 == 0;
            if (relive) ++relives_;
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        std::printf(
            "[ soak ] %ld levels, %ld moves (%ld set off chains), %ld frames, %ld resumes, %ld "
            "relives in %.1f s\n",
            levels, moves_, chains_, framesRun_, resumes_, relives_, seconds);
    }

    void traceMove() {
        if (!trace_) return;
        *trace_ << "level " << levelsPlayed_ << " move " << movesInLevel_ << " score "
                << GAMEDATA::getInstance()->getCurScore() << "\n"
                << board_->grid().toText() << "\n";
    }

    // The saved board, restored into a new board, is the board being played.
    bool resume() {
        // Only from a save of the board as it stands: a recolour and a cross on ice do not save.
        const BoardGrid grid = board_->grid();
        if (UserData::getData() != BoardBlobs::encodeColors(grid) ||
            UserData::getIceData() != BoardBlobs::encodeIce(grid))
            return true;
        zv::RefPtr<StarMatrix> restored = StarMatrix::create(layer_, nullptr, true);
        if (!restored || restored->grid() != grid) {
            ADD_FAILURE() << where("the resumed board differs");
            return false;
        }
        board_->removeFromParent();
        board_ = restored;
        board_->setPosition(StarMatrix::boardOrigin());
        layer_->addChild(board_.get());
        ++resumes_;
        return savedBoardHolds(true) && endTestAgrees();
    }

    RecordingBoardOwner* layer_ = nullptr;
    zv::LogSink previousSink_;
    std::vector<std::string> errorLines_;
    zv::RefPtr<StarMatrix> board_;
    zv::RefPtr<StarMatrix> previous_;
    std::unique_ptr<std::ofstream> trace_ = openTrace();
    std::mt19937_64 bot_{static_cast<uint64_t>(envNumber("ZELVORA_SOAK_SEED", 1))};
    UserData::Blob savedColours_;
    UserData::Blob savedIce_;
    long levelsPlayed_ = 0;
    int levelIndex_ = 0;
    int movesInLevel_ = 0;
    long moves_ = 0, chains_ = 0, framesRun_ = 0, resumes_ = 0, relives_ = 0;

private:
    GameResources resources_;
};

TEST_F(SoakTest, ABotPlaysGeneratedLevelsWithTapsAndToolsAndTheBoardKeepsToTheRules) {
    soak(envNumber("ZELVORA_SOAK_LEVELS", 300));
    EXPECT_EQ(errorLines_, std::vector<std::string>{});
}

}  // namespace
