/*
 * Drives the shop layer inside a real GameLayer and checks both of its panels: the level-start
 * panel, which sells power stars for gold, and the tool panel, which sells tools for diamonds. A
 * test sets the level and currencies in the shared GAMEDATA, builds the layer through startGame,
 * then taps widgets found by their path in the layout. Results are read back from labels, node
 * visibility, played sounds, captured log text, GameEvent counts and the values UserData holds.
 * The level-start panel is up first, so the tool-panel tests press its start button before they
 * call openToolPanel. Tests that loop over cases remove the layer at the end of a case, so that
 * the next one builds its own.
 */
#include "rewards/BuyLayer.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "data/ResourceUtil.h"
#include "rules/BoardBlobs.h"
#include "data/UserData.h"
#include "front/MenuScene.h"
#include "platform/event/EventListener.h"
#include "platform/scene/LabelAtlas.h"
#include "platform/scene/LayoutReader.h"
#include "platform/scene/Sprite.h"
#include "play/GameLayer.h"
#include "rewards/INPayLayer.h"
#include "state/GAMEDATA.h"
#include "state/GameEvent.h"
#include "support/GameScreenFixture.h"
#include "support/HeadlessScreen.h"
#include "support/LogCapture.h"

namespace {

// The refusal texts as they are logged, for too little gold and too few diamonds. Tests count them
// in a LogCapture, so they have to match the logged wording exactly.
const char* const kNoGold = "您的金币不足";
const char* const kNoDiamond = "您的钻石不足";

// Counts of each star code on a board.
std::map<int, int> codes(const BoardGrid& grid) {
    std::map<int, int> n;
    for (int i = 0; i < BoardGrid::kRows; ++i) {
        for (int j = 0; j < BoardGrid::kColumns; ++j) {
            // Empty cells are skipped, so a code with no star on the board has no key in the map.
            // Callers holding a const map have to test count() before at(); on a temporary,
            // operator[] gives 0 instead.
            if (grid.hasStar(i, j)) ++n[grid.code(i, j)];
        }
    }
    return n;
}

// Fixture that holds one game layer with its shop, and counts game events through listeners it
// registers on demand.
class BuyLayerTest : public GameScreenFixture {
protected:
    // The ASSERT makes a failed sheet load skip the test body, since GoogleTest does not run a
    // test whose SetUp failed fatally. TearDown still runs.
    void SetUp() override {
        GameScreenFixture::SetUp();
        // The game loads every sheet at start-up.
        ASSERT_TRUE(ResourceUtil::loadSheets());
    }
    void TearDown() override {
        // The listeners capture this fixture, so they are unregistered before it goes away; an
        // event fired later would otherwise write to a dead counter.
        for (zv::EventListenerCustom* l : listeners_) GameEvent::unregEvent(l);
        GameScreenFixture::TearDown();
    }

    // A new game at level index `level` with `gold` and `diamonds`, its level-start panel up.
    void startGame(int level, int gold, int diamonds) {
        // Level, gold and diamonds are set before the layer is created, so the panel that comes up
        // with it can show them. The ASSERT macros below return from this helper, not from the
        // test that called it.
        GAMEDATA* game = GAMEDATA::getInstance();
        game->setCurLevel(level);
        game->setGold(gold);
        game->setDiamond(diamonds);
        game->setGameStarted(true);
        layer_ = GameLayer::create();
        ASSERT_NE(layer_, nullptr);
        scene()->addChild(layer_);
        shop_ = layer_->getBuyLayer();
        ASSERT_NE(shop_, nullptr) << "the built layout is missing";
        frames(1);
    }
    zv::Node* node(const std::string& path) {
        // Walks the path one name at a time, each search starting at the node found before:
        // "buy_bg/buyed1" first finds "buy_bg" under the layout, then "buyed1" under that. This
        // keeps apart widgets that share a name in different panels. A missing step ends the walk,
        // records a failure and returns null.
        zv::Node* at = shop_->getLayout();
        size_t from = 0;
        while (at && from <= path.size()) {
            const size_t slash = path.find('/', from);
            // For the last name slash is npos, so the length is huge and substr cuts it at the end
            // of the string.
            at = zv::findByName(at, path.substr(from, slash - from));
            if (slash == std::string::npos) break;
            from = slash + 1;
        }
        EXPECT_NE(at, nullptr) << path;
        return at;
    }
    std::string text(const std::string& path) {
        auto* label = dynamic_cast<zv::LabelAtlas*>(node(path));
        // A node that is missing or is not a LabelAtlas gives a marker text, so the comparison in
        // the test fails readably rather than crashing on null.
        return label ? label->getString() : "<no label>";
    }
    void press(const std::string& path) {
        zv::Node* n = node(path);
        if (n) tap(n);
    }
    // Whether a node and every ancestor up to the scene are shown.
    static bool shown(const zv::Node* n) {
        // A hidden ancestor hides the node too, so the node's own flag is not enough. Null gives
        // true because the loop does not run; for a bad path node() has already recorded the
        // failure.
        for (; n; n = n->getParent()) {
            if (!n->isVisible()) return false;
        }
        return true;
    }
    int& counter(EnumGameEvent event) {
        // The first call for an event registers its listener and starts at 0, so a test has to
        // call this once before the action it wants counted. Later calls return the running total,
        // and tests compare it with a copy taken earlier. References into a std::map stay valid as
        // further events are added.
        if (!events_.count(event)) {
            events_[event] = 0;
            listeners_.push_back(
                GameEvent::regEvent(event, [this, event](zv::EventCustom*) { ++events_[event]; }));
        }
        return events_[event];
    }

    GameLayer* layer_ = nullptr;
    BuyLayer* shop_ = nullptr;
    std::map<EnumGameEvent, int> events_;
    std::vector<zv::EventListenerCustom*> listeners_;
};

// --- Level-start panel -------------------------------------------------------------------------

TEST_F(BuyLayerTest, TheLevelStartPanelShowsTheLevelAndItsTargetOrTheBossText) {
    // The number shown is the index plus one. Indexes 4 and 9, shown as 5 and 10, are boss levels
    // and have a text instead of a target. The argument of getTarget counts the levels without a
    // boss so far: level 11 has two bosses before it, so it takes 11 - 2 = 9, and level 6 takes 5.
    struct Case {
        int level;  // index
        const char* number;
        bool boss;
        int target;
    } cases[] = {{0, "1", false, 1000}, {3, "4", false, GameUtil::getTarget(4)},
                 {4, "5", true, 0},     {5, "6", false, GameUtil::getTarget(5)},
                 {9, "10", true, 0},    {10, "11", false, GameUtil::getTarget(9)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        startGame(c.level, 0, 0);
        EXPECT_TRUE(shop_->isOnScreen());
        EXPECT_EQ(text("buy_bg/level"), c.number);
        EXPECT_TRUE(shown(node("buy_bg")));
        EXPECT_FALSE(shown(node("buytool_bg")));
        EXPECT_EQ(shown(node("buy_bg/label_target_boss_txt")), c.boss);
        EXPECT_EQ(shown(node("buy_bg/target_score")), !c.boss);
        EXPECT_EQ(shown(node("buy_bg/target")), !c.boss);
        if (!c.boss) {
            EXPECT_EQ(text("buy_bg/target"), std::to_string(c.target));
        }
        for (int k = 1; k <= 3; ++k) {
            EXPECT_EQ(text("buy_bg/price_num" + std::to_string(k)), "1000");
            EXPECT_FALSE(shown(node("buy_bg/buyed" + std::to_string(k))));
        }
        // The old layer leaves the scene before the next case builds its own, so two games are not
        // on screen at once.
        layer_->removeFromParent();
        frames(1);
    }
}

// A power star costs 1000, and the stars already chosen count against the same gold. With 1999,
// the first leaves 999 uncommitted, which is one short of a second.
TEST_F(BuyLayerTest, APowerStarIsChosenOnlyWhileTheGoldCoversItWithTheOthersChosen) {
    struct Case {
        const char* name;
        int gold;
        const char* first;   // pressed before, granted
        const char* button;  // pressed now
        bool granted;
    } cases[] = {
        {"1000 gold buys a row missile", 1000, nullptr, "btn_row", true},
        {"999 gold buys nothing", 999, nullptr, "btn_row", false},
        {"999 gold buys no bomb either", 999, nullptr, "btn_bomb", false},
        {"2000 gold buys two", 2000, "btn_row", "btn_col", true},
        {"1999 gold does not pay for a second", 1999, "btn_row", "btn_bomb", false},
    };
    // Pairs a button with the PowerStarChoice member it sets, as a pointer to member, and with the
    // mark shown once it is chosen. One check below can then serve all three stars.
    const std::map<std::string, std::pair<bool PowerStarChoice::*, std::string>> tools = {
        {"btn_row", {&PowerStarChoice::rowMissile, "buy_bg/buyed1"}},
        {"btn_col", {&PowerStarChoice::columnMissile, "buy_bg/buyed2"}},
        {"btn_bomb", {&PowerStarChoice::bombStar, "buy_bg/buyed3"}}};
    // Builds the full path of a button, which sits inside its own tool holder: "btn_col" becomes
    // "buy_bg/bg_tool2/btn_col".
    auto holder = [](const std::string& b) {
        return std::string("buy_bg/") +
               (b == "btn_row"   ? "bg_tool1/"
                : b == "btn_col" ? "bg_tool2/"
                                 : "bg_tool3/") +
               b;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startGame(0, c.gold, 0);
        if (c.first) press(holder(c.first));
        // The sound baseline and the log capture both start after the first press, so they see the
        // second press alone. The buy sound is expected on a refusal as well as on a grant.
        const int buysBefore = plays("buy.mp3");
        LogCapture log;
        press(holder(c.button));
        EXPECT_EQ(plays("buy.mp3"), buysBefore + 1);
        EXPECT_EQ(shop_->choice().*tools.at(c.button).first, c.granted);
        EXPECT_EQ(shown(node(tools.at(c.button).second)), c.granted);
        EXPECT_EQ(log.count(kNoGold), c.granted ? 0 : 1);
        if (c.first) {
            EXPECT_TRUE(shop_->choice().*tools.at(c.first).first) << "the first choice stays";
        }
        EXPECT_EQ(GAMEDATA::getInstance()->getGold(), c.gold) << "nothing is paid before start";
        layer_->removeFromParent();
        frames(1);
    }
}

TEST_F(BuyLayerTest, AChosenPowerStarIsDroppedAgainWhateverTheGold) {
    startGame(0, 1000, 0);
    press("buy_bg/bg_tool3/btn_bomb");
    ASSERT_TRUE(shop_->choice().bombStar);
    // With no gold left, a second press handled as a new purchase would be refused and logged. The
    // empty log shows that dropping a star skips the gold check.
    GAMEDATA::getInstance()->setGold(0);
    LogCapture log;
    press("buy_bg/bg_tool3/btn_bomb");
    EXPECT_FALSE(shop_->choice().bombStar);
    EXPECT_FALSE(shop_->isBombSelected());
    EXPECT_FALSE(shown(node("buy_bg/buyed3")));
    EXPECT_EQ(log.count(kNoGold), 0);
}

TEST_F(BuyLayerTest, StartPaysForTheChosenStarsAndTheBoardPlacesThemAndKeepsThem) {
    startGame(0, 2500, 0);
    // This call also registers the listener, so it has to come before the start button is pressed.
    const int goldEvents = counter(GoldChange);
    const int before = codes(layer_->getStarMatrix()->grid())[StarCode::RowMissile];
    ASSERT_EQ(before, 0);
    press("buy_bg/bg_tool1/btn_row");
    press("buy_bg/bg_tool3/btn_bomb");
    const int clicks = plays("click.mp3");
    press("buy_bg/btn_star");

    EXPECT_EQ(plays("click.mp3"), clicks + 1);
    EXPECT_FALSE(shop_->isOnScreen());
    // Two stars at 1000 each leave 2500 - 2000 = 500. The same amount is expected in UserData, and
    // GoldChange fires once per star paid, hence two events.
    EXPECT_EQ(GAMEDATA::getInstance()->getGold(), 500);
    EXPECT_EQ(UserData::getGold(), 500);
    EXPECT_EQ(counter(GoldChange) - goldEvents, 2);
    const std::map<int, int> placed = codes(layer_->getStarMatrix()->grid());
    // The map is const and lacks codes that are not on the board, so count() guards at(). The
    // column missile was not chosen and must have no entry.
    EXPECT_EQ(placed.count(StarCode::RowMissile) ? placed.at(StarCode::RowMissile) : 0, 1);
    EXPECT_EQ(placed.count(StarCode::ColumnMissile), 0u);
    EXPECT_EQ(placed.count(StarCode::BombStar) ? placed.at(StarCode::BombStar) : 0, 1);
    // Decodes the saved board and compares its star counts with the live one, which shows the paid
    // stars were saved along with the payment.
    const auto saved = BoardBlobs::decodeSaved(UserData::getData(), UserData::getIceData());
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(codes(*saved), placed) << "a resumed game keeps the stars it paid for";

    // The panel forgets its selections; what was paid stays its choice until the next level's
    // panel, which starts with nothing chosen.
    EXPECT_FALSE(shop_->isRowSelected() || shop_->isBombSelected());
    EXPECT_FALSE(shown(node("buy_bg/buyed1")) || shown(node("buy_bg/buyed3")));
    // The members are in the order row missile, column missile, bomb star.
    EXPECT_EQ(shop_->choice(), (PowerStarChoice{true, false, true}));
    layer_->floatLevelWord(false);
    EXPECT_EQ(shop_->choice(), PowerStarChoice{});
    EXPECT_TRUE(shop_->isOnScreen());
}

// Follows one amount through the label: 2500 owned, 5500 after 3000 is added with the panel open,
// then 4500 once the start button has charged 1000 for the row missile.
TEST_F(BuyLayerTest, TheLevelStartPanelShowsTheGoldOwnedAsItChanges) {
    startGame(0, 2500, 0);
    ASSERT_TRUE(shop_->isStartPanelShown());
    EXPECT_TRUE(shown(node("buy_bg/gold_own_bg")));
    EXPECT_EQ(text("buy_bg/gold_own_bg/gold_own"), "2500");
    // Gold bought while the panel is open shows at once; what start pays shows next time.
    GAMEDATA::getInstance()->addGold(3000);
    EXPECT_EQ(text("buy_bg/gold_own_bg/gold_own"), "5500");
    press("buy_bg/bg_tool1/btn_row");
    press("buy_bg/btn_star");
    EXPECT_EQ(GAMEDATA::getInstance()->getGold(), 4500);
    layer_->floatLevelWord(false);
    ASSERT_TRUE(shop_->isStartPanelShown());
    EXPECT_EQ(text("buy_bg/gold_own_bg/gold_own"), "4500");
}

TEST_F(BuyLayerTest, AStarTheGoldNoLongerCoversIsNeitherPaidNorPlaced) {
    startGame(0, 1000, 0);
    press("buy_bg/bg_tool2/btn_col");
    // The star was affordable when chosen, and the gold falls below its price afterwards. Start
    // therefore has to check the gold again: the 400 stays untouched and the choice is cleared.
    GAMEDATA::getInstance()->setGold(400);
    LogCapture log;
    press("buy_bg/btn_star");
    EXPECT_EQ(log.count(kNoGold), 1);
    EXPECT_EQ(UserData::getGold(), 400);
    EXPECT_FALSE(shop_->choice().columnMissile);
    EXPECT_EQ(codes(layer_->getStarMatrix()->grid())[StarCode::ColumnMissile], 0);
}

TEST_F(BuyLayerTest, ThePanelKeepsTouchesFromTheBoardUntilTheLevelStarts) {
    startGame(0, 0, 0);
    StarMatrix* board = layer_->getStarMatrix();
    // Find a cell of a pair, so that a tap that reached the board would clear it.
    const BoardGrid grid = board->grid();
    int pi = -1, pj = -1;
    // Looks for two equal neighbours in a row and keeps the left one. The inner break leaves one
    // loop, and the pi < 0 condition ends the outer one.
    for (int i = 0; i < 10 && pi < 0; ++i) {
        for (int j = 0; j + 1 < 10; ++j) {
            if (grid.code(i, j) == grid.code(i, j + 1)) {
                pi = i;
                pj = j;
                break;
            }
        }
    }
    ASSERT_GE(pi, 0);
    // Sends the raw touch to the cell's position through the dispatcher instead of tapping a node,
    // so whatever lies on top gets the first chance to take it.
    auto tapCell = [&]() {
        const zv::Vec2 at = StarMatrix::boardOrigin() + StarMatrix::getPositionByIndex(pi, pj);
        zv::EventDispatcher* events = director()->getEventDispatcher();
        events->dispatchTouch(zv::EventDispatcher::TouchPhase::Began, 0, at);
        events->dispatchTouch(zv::EventDispatcher::TouchPhase::Ended, 0, at);
    };
    tapCell();
    // The full board is 10 by 10, so 100 stars left means the tap did not get through. After start
    // the same tap has to clear the pair.
    EXPECT_EQ(board->getLeftStarNum(), 100);
    press("buy_bg/btn_star");
    tapCell();
    EXPECT_LT(board->getLeftStarNum(), 100);
}

TEST_F(BuyLayerTest, TheLevelStartPanelsCloseOpensTheMenuOverTheGame) {
    startGame(0, 0, 0);
    zv::Scene* game = director()->getRunningScene();
    const int clicks = plays("click.mp3");
    zv::Node* close = nullptr;
    // Looks at the layout's direct children alone, because the tool panel has a btn_close of its
    // own further down and a search by name could find that one.
    for (zv::Node* n : shop_->getLayout()->getChildren()) {
        if (n->getName() == "btn_close") close = n;
    }
    ASSERT_NE(close, nullptr);
    tap(close);
    frames(1);
    EXPECT_EQ(plays("click.mp3"), clicks + 1);
    EXPECT_NE(dynamic_cast<MenuScene*>(director()->getRunningScene()), nullptr);
    EXPECT_NE(director()->getRunningScene(), game);
}

// --- Tool panel --------------------------------------------------------------------------------

TEST_F(BuyLayerTest, TheToolPanelSellsEachToolForTwentyDiamondsApiece) {
    // One row per tool: the picture the panel shows, the event its purchase fires and a getter for
    // the number owned. The lambdas capture nothing, so they convert to plain function pointers,
    // and the int casts give them one return type.
    struct Case {
        ToolType tool;
        const char* picture;
        EnumGameEvent event;
        int (*count)();
    } cases[] = {
        {ToolMissile, "changecolor.png", MissileChange, [] { return int(UserData::getMissile()); }},
        {ToolCross, "cross.png", CrossChange, [] { return int(UserData::getCross()); }},
        {ToolBomb, "star_bomb.png", BombChange, [] { return int(UserData::getBomb()); }},
        {ToolSameColor, "samecolorcolor.png", SameColorChange,
         [] { return int(UserData::getSameColor()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        startGame(0, 0, 100);
        press("buy_bg/btn_star");
        const int before = c.count();
        layer_->openToolPanel(c.tool);
        EXPECT_TRUE(shop_->isOnScreen());
        EXPECT_TRUE(shown(node("buytool_bg")));
        EXPECT_FALSE(shown(node("buy_bg")));
        EXPECT_EQ(static_cast<zv::Sprite*>(node("buytool_bg/buy_tool"))->getImageName(), c.picture);
        EXPECT_EQ(text("buytool_bg/buy_num"), "0");
        EXPECT_EQ(text("buytool_bg/price_diamond"), "100") << "the diamonds owned";

        const int buys = plays("buy.mp3");
        // Three taps ask for three tools at 20 diamonds, a price of 60, which leaves 100 - 60 =
        // 40.
        for (int k = 0; k < 3; ++k) press("buytool_bg/btn_add");
        EXPECT_EQ(plays("buy.mp3"), buys + 3);
        EXPECT_EQ(text("buytool_bg/buy_num"), "3");
        EXPECT_EQ(shop_->getPrice(), 60);
        EXPECT_EQ(text("buytool_bg/price_diamond"), "100") << "owned, not the price";
        // Baselines are needed because the counters run on across the cases. The purchase is
        // expected to fire one event for the tool and one for the diamonds, however many tools it
        // covers.
        const int toolEvents = counter(c.event), diamondEvents = counter(DiamondChange);
        press("buytool_bg/Button_8");
        EXPECT_FALSE(shop_->isOnScreen());
        EXPECT_EQ(c.count(), before + 3);
        EXPECT_EQ(UserData::getDiamond(), 40);
        EXPECT_EQ(counter(c.event) - toolEvents, 1);
        EXPECT_EQ(counter(DiamondChange) - diamondEvents, 1);
        layer_->removeFromParent();
        frames(1);
    }
}

TEST_F(BuyLayerTest, TooFewDiamondsBuyNothingAndKeepThePanelOpen) {
    // Three bombs cost 60, so 59 is the nearest amount that has to be refused. The chosen quantity
    // survives the refusal.
    startGame(0, 0, 59);
    press("buy_bg/btn_star");
    layer_->openToolPanel(ToolBomb);
    for (int k = 0; k < 3; ++k) press("buytool_bg/btn_add");
    LogCapture log;
    press("buytool_bg/Button_8");
    EXPECT_EQ(log.count(kNoDiamond), 1);
    EXPECT_TRUE(shop_->isOnScreen());
    EXPECT_EQ(UserData::getDiamond(), 59);
    EXPECT_EQ(UserData::getBomb(), 0);
    EXPECT_EQ(text("buytool_bg/buy_num"), "3");
    // The currency shop, above the tool shop, sells the diamonds.
    INPayLayer* currency = layer_->getINPayLayer();
    ASSERT_NE(currency, nullptr);
    EXPECT_TRUE(currency->isDiamondShown());
    EXPECT_GT(currency->getLocalZOrder(), shop_->getLocalZOrder());
    // It says why it came, under its diamond row, inside the screen.
    zv::Sprite* note = currency->getShortNote();
    ASSERT_NE(note, nullptr);
    // Lets the note reach full scale before its box is measured.
    frames(30);
    EXPECT_TRUE(shown(note));
    EXPECT_FLOAT_EQ(note->getScale(), 1.0f);
    zv::Node* row = zv::findByName(currency->getDiamondPanel(), "row_bg1");
    ASSERT_NE(row, nullptr);
    const zv::Rect noteBox = note->getWorldBoundingBox();
    // World y grows upward, so a top edge below the row's bottom edge means the note lies under
    // the row.
    EXPECT_LT(noteBox.getMaxY(), row->getWorldBoundingBox().getMinY());
    EXPECT_GT(noteBox.getMinY(), director()->getVisibleRect().getMinY());
    EXPECT_NEAR(noteBox.getMidX(), row->getWorldBoundingBox().getMidX(), 1.0f);
}

TEST_F(BuyLayerTest, TheToolPanelCountsTheDiamondsOwnedAsTheyChange) {
    // One cross costs 20 throughout. The 7 diamonds are refused, the video hint brings them to 12,
    // which is refused too, and 8 more make exactly 20, so the last press buys the cross and
    // leaves 0.
    startGame(0, 0, 7);
    press("buy_bg/btn_star");
    layer_->openToolPanel(ToolCross);
    EXPECT_EQ(text("buytool_bg/price_diamond"), "7");
    press("buytool_bg/btn_add");
    press("buytool_bg/Button_8");
    // A video's diamonds in the shop over the panel show at once beneath it.
    layer_->getINPayLayer()->showVideoRewardHint();
    EXPECT_EQ(text("buytool_bg/price_diamond"), "12");
    EXPECT_FALSE(layer_->getINPayLayer()->getShortNote()->isVisible())
        << "the reward takes the word's place";
    // Closes the currency shop that the refused purchase opened, so the next press goes to the
    // tool panel beneath. The quantity is still 1 and needs no new tap.
    layer_->getINPayLayer()->onClose();
    press("buytool_bg/Button_8");
    EXPECT_EQ(UserData::getDiamond(), 12) << "20 still asked for, 12 owned";
    layer_->getINPayLayer()->onClose();
    GAMEDATA::getInstance()->addDiamond(8);
    press("buytool_bg/Button_8");
    EXPECT_EQ(UserData::getCross(), 1);
    EXPECT_EQ(UserData::getDiamond(), 0);
    layer_->openToolPanel(ToolCross);
    EXPECT_EQ(text("buytool_bg/price_diamond"), "0");
    EXPECT_FALSE(layer_->getINPayLayer()->isOnScreen());
    layer_->showBuyDiamondUI();
    EXPECT_FALSE(layer_->getINPayLayer()->getShortNote()->isVisible())
        << "opened for itself, the shop says nothing of a shortfall";
}

TEST_F(BuyLayerTest, APowerStarTheGoldDoesNotCoverOpensTheGoldPanel) {
    // One gold short of the price, so the press is refused and the currency shop opens on its gold
    // side.
    startGame(0, 999, 0);
    INPayLayer* currency = layer_->getINPayLayer();
    ASSERT_NE(currency, nullptr);
    EXPECT_FALSE(currency->isOnScreen());
    press("buy_bg/bg_tool1/btn_row");
    EXPECT_TRUE(currency->isGoldShown());
    EXPECT_FALSE(currency->isDiamondShown());
    EXPECT_FALSE(shop_->choice().rowMissile);
}

TEST_F(BuyLayerTest, TheQuantityNeverFallsBelowNothingAndNothingCostsNothing) {
    startGame(0, 0, 5);
    press("buy_bg/btn_star");
    layer_->openToolPanel(ToolCross);
    press("buytool_bg/btn_add");
    press("buytool_bg/btn_add");
    press("buytool_bg/btn_cut");
    EXPECT_EQ(text("buytool_bg/buy_num"), "1");
    EXPECT_EQ(shop_->getPrice(), 20);
    // The quantity is 1 here, so the first tap takes it to 0 and the other two must change
    // nothing.
    for (int k = 0; k < 3; ++k) press("buytool_bg/btn_cut");
    EXPECT_EQ(shop_->getQuantity(), 0);
    EXPECT_EQ(text("buytool_bg/buy_num"), "0");
    EXPECT_EQ(shop_->getPrice(), 0);
    EXPECT_EQ(text("buytool_bg/price_diamond"), "5");
    // A count that had secretly gone to -2 would need three taps to show 1 again, so a single tap
    // proves the floor holds inside and not just in the label.
    press("buytool_bg/btn_add");
    EXPECT_EQ(text("buytool_bg/buy_num"), "1") << "one tap up from nothing";
    press("buytool_bg/btn_cut");

    // Buying a quantity of 0 closes the panel like a normal purchase but takes no diamonds and
    // gives no tool.
    press("buytool_bg/Button_8");
    EXPECT_FALSE(shop_->isOnScreen());
    EXPECT_EQ(UserData::getDiamond(), 5);
    EXPECT_EQ(UserData::getCross(), 0);
}

TEST_F(BuyLayerTest, AnotherToolTypeSellsNothingAndKeepsThePicture) {
    startGame(0, 0, 50);
    press("buy_bg/btn_star");
    // ToolGold is not among the four tools on sale. The add button then leaves quantity and price
    // at 0, so the buy button has nothing to charge for.
    layer_->openToolPanel(ToolGold);
    EXPECT_EQ(static_cast<zv::Sprite*>(node("buytool_bg/buy_tool"))->getImageName(),
              "star_bomb.png");
    press("buytool_bg/btn_add");
    EXPECT_EQ(text("buytool_bg/buy_num"), "0");
    EXPECT_EQ(shop_->getPrice(), 0);
    press("buytool_bg/Button_8");
    EXPECT_EQ(UserData::getDiamond(), 50);
}

TEST_F(BuyLayerTest, TheToolPanelClosesSilentlyAndHidesTheStartPanelsClose) {
    startGame(0, 0, 0);
    press("buy_bg/btn_star");
    layer_->openToolPanel(ToolSameColor);
    zv::Node* rootClose = nullptr;
    // The level-start panel's close button hangs directly under the layout, outside buy_bg, so
    // hiding buy_bg does not hide it. It has to be switched off and on separately.
    for (zv::Node* n : shop_->getLayout()->getChildren()) {
        if (n->getName() == "btn_close") rootClose = n;
    }
    ASSERT_NE(rootClose, nullptr);
    EXPECT_FALSE(rootClose->isVisible()) << "it would show through the tool panel";
    // Taken after start has played its click, so the two sound checks below cover the close button
    // alone.
    const int clicks = plays("click.mp3"), buys = plays("buy.mp3");
    press("buytool_bg/btn_close");
    EXPECT_FALSE(shop_->isOnScreen());
    EXPECT_EQ(plays("click.mp3"), clicks);
    EXPECT_EQ(plays("buy.mp3"), buys);
    EXPECT_EQ(dynamic_cast<MenuScene*>(director()->getRunningScene()), nullptr);

    // The next level start brings the level-start panel and its close back.
    layer_->floatLevelWord(false);
    EXPECT_TRUE(rootClose->isVisible());
    EXPECT_TRUE(shown(node("buy_bg")));
    EXPECT_FALSE(shown(node("buytool_bg")));
}

// The diamond shop opened over the tool panel is the only panel seen: the tool panel's title,
// close button and dim add nothing to the screen while it is up, and are back when it goes.
TEST_F(BuyLayerTest, TheDiamondShopOverTheToolPanelIsTheOnlyPanelSeen) {
    HeadlessScreen screen;
    ASSERT_TRUE(screen.ok());
    startGame(0, 0, 0);
    press("buy_bg/btn_star");
    layer_->openToolPanel(ToolBomb);
    press("buytool_bg/btn_add");
    // With no diamonds a single bomb cannot be paid for, so this press opens the diamond shop over
    // the tool panel.
    press("buytool_bg/Button_8");
    INPayLayer* currency = layer_->getINPayLayer();
    ASSERT_TRUE(currency->isDiamondShown());
    frames(30);
    const zv::Image stacked = screen.draw();
    // Draws the same moment twice, with and without the shop layer. No frame runs in between, so
    // animations stand still and a differing pixel can come only from the tool panel showing
    // through.
    shop_->setVisible(false);
    const zv::Image alone = screen.draw();
    shop_->setVisible(true);
    ASSERT_EQ(stacked.width(), alone.width());
    // Samples every third pixel in both directions, about a ninth of the picture, to keep the
    // comparison quick.
    int differing = 0;
    for (int y = 0; y < stacked.height(); y += 3)
        for (int x = 0; x < stacked.width(); x += 3)
            differing += stacked.pixel(x, y) != alone.pixel(x, y);
    EXPECT_EQ(differing, 0) << "the tool panel shows beneath the shop";

    currency->onClose();
    const zv::Image back = screen.draw();
    const zv::Node* close = node("buytool_bg/btn_close");
    const zv::Rect box = close->getWorldBoundingBox();
    const zv::Vec2 middle(box.getMidX(), box.getMidY());
    // The picture drawn without the shop layer has no tool-panel close button at this point. With
    // the diamond shop gone the colour there has to differ from it by more than the tolerance of
    // 20.
    EXPECT_FALSE(HeadlessScreen::near(HeadlessScreen::at(back, middle),
                                      HeadlessScreen::at(alone, middle), 20))
        << "the tool panel's close button is drawn again";
}

}  // namespace
