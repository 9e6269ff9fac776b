/*
 * Drives the shop layer by taps and passing frames, and checks the balances, panels and notes that
 * follow. Diamonds buy bundles of gold, while a watched video brings diamonds through
 * onCloseVideoAd. The set-up registers the layer with GAMEDATA, and removing the layer clears that
 * registration again. Balances are set through GAMEDATA and read back through UserData, so the
 * tests also show that a change reaches the store.
 */
#include "rewards/INPayLayer.h"

#include <gtest/gtest.h>

#include "data/ResourceUtil.h"
#include "data/UserData.h"
#include "host/DomobAdvertisement.h"
#include "platform/scene/Button.h"
#include "platform/scene/LayoutReader.h"
#include "platform/scene/Sprite.h"
#include "state/GAMEDATA.h"
#include "state/VideoCallback.h"
#include "support/GameScreenFixture.h"
#include "support/LogCapture.h"

namespace {

const char* const kNoDiamond = "您的钻石不足";

class INPayLayerTest : public GameScreenFixture {
protected:
    // The sheets are loaded before the layer is created. A failed ASSERT in here makes gtest skip
    // the test body, so the tests can use shop_ without a null check.
    void SetUp() override {
        GameScreenFixture::SetUp();
        ASSERT_TRUE(ResourceUtil::loadSheets());
        shop_ = INPayLayer::create();
        ASSERT_NE(shop_, nullptr);
        shop_->moveOffScreen();
        scene()->addChild(shop_);
        GAMEDATA::getInstance()->setINPayLayr(shop_);
        frames(1);
    }
    // The bundle must be 0 to 3, as it indexes both arrays unchecked. The row is looked up first
    // and the button inside it, so bundle 2 is btn_12 within row_bg3.
    zv::Button* buyButton(int bundle) {
        const char* names[4] = {"btn_1", "btn_6", "btn_12", "btn_24"};
        const char* rows[4] = {"row_bg1", "row_bg2", "row_bg3", "row_bg4"};
        return zv::findByName<zv::Button>(zv::findByName(shop_->getGoldPanel(), rows[bundle]),
                                          names[bundle]);
    }

    INPayLayer* shop_ = nullptr;
};

TEST_F(INPayLayerTest, TheBundlesAreTheLayoutsNumbers) {
    // Larger bundles give more gold for a diamond: 2000 / 10 is 200, then 225, 250 and 275.
    const int gold[4] = {2000, 4500, 10000, 22000};
    const int price[4] = {10, 20, 40, 80};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(shop_->getGoldAmount(k), gold[k]) << k;
        EXPECT_EQ(shop_->getDiamondPrice(k), price[k]) << k;
    }
    EXPECT_FALSE(shop_->isOnScreen());
    EXPECT_FALSE(shop_->getBuySuccess()->isVisible());
}

TEST_F(INPayLayerTest, ABundleIsBoughtWithExactlyItsPriceOrNotAtAll) {
    struct Case {
        int bundle, diamonds;
        // The cases sit on both sides of a price: 9 diamonds miss the price of 10, and exactly 10
        // are enough. With 100 diamonds the last bundle leaves 20 diamonds and 100 + 22000 gold.
        bool bought;
    } cases[] = {{0, 9, false}, {0, 10, true}, {1, 19, false}, {3, 80, true}, {3, 100, true}};
    GAMEDATA* game = GAMEDATA::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "bundle " << c.bundle << ", " << c.diamonds);
        // One shop serves the whole table, so both balances are set anew for each case.
        game->setGold(100);
        game->setDiamond(c.diamonds);
        shop_->moveOnScreen();
        // A refused purchase leaves the diamond panel showing, so the gold panel has to be brought
        // back before the next tap.
        shop_->showBuyGoldUI();
        LogCapture log;
        tap(buyButton(c.bundle));
        const int price = shop_->getDiamondPrice(c.bundle);
        EXPECT_EQ(UserData::getGold(), c.bought ? 100 + shop_->getGoldAmount(c.bundle) : 100);
        EXPECT_EQ(UserData::getDiamond(), c.bought ? c.diamonds - price : c.diamonds);
        EXPECT_EQ(log.count(kNoDiamond), c.bought ? 0 : 1);
        EXPECT_EQ(shop_->isGoldShown(), c.bought);
        // A refusal leads the player on to the diamond panel instead of leaving the gold panel
        // open.
        EXPECT_EQ(shop_->isDiamondShown(), !c.bought);
        EXPECT_EQ(shop_->getBuySuccess()->isVisible(), c.bought);
        EXPECT_EQ(shop_->getShortNote()->isVisible(), !c.bought) << "it says why";
        // At 60 frames a second 0.5 s is 30 frames; the extra one steps past the end.
        frames(31);
        EXPECT_FALSE(shop_->getBuySuccess()->isVisible()) << "the confirmation ends after 0.5 s";
    }
}

TEST_F(INPayLayerTest, TheVideoButtonWorksOnlyWithAVideoAndOncePerShowing) {
    shop_->moveOnScreen();
    host_.setVideoAvailable(false);
    shop_->showBuyDiamondUI();
    EXPECT_TRUE(shop_->isDiamondShown());
    EXPECT_FALSE(shop_->getVideoButton()->isBright());
    tap(shop_->getVideoButton());
    EXPECT_EQ(hostCalls("playVideoAd"), 0) << "a dimmed button ignores touches";

    host_.setVideoAvailable(true);
    // The panel is shown again after the availability changes, and the button is checked only
    // after that.
    shop_->showBuyDiamondUI();
    EXPECT_TRUE(shop_->getVideoButton()->isBright());
    tap(shop_->getVideoButton());
    // The second tap falls within the same showing and must not ask the host for another video.
    tap(shop_->getVideoButton());
    EXPECT_EQ(hostCalls("playVideoAd"), 1);
    EXPECT_FALSE(shop_->getVideoButton()->isTouchable());
    shop_->showBuyDiamondUI();
    EXPECT_TRUE(shop_->getVideoButton()->isTouchable()) << "usable again when shown again";
}

TEST_F(INPayLayerTest, EachWatchedVideoGivesFiveDiamondsAndShowsThemForTwoSeconds) {
    GAMEDATA* game = GAMEDATA::getInstance();
    game->setDiamond(3);
    // The shop is still parked from the set-up, so this also shows that the reward does not depend
    // on the shop being on screen. The reward appears as one extra child of the layer.
    const size_t children = shop_->getChildrenCount();
    DomobAdvertisement::showAwardRedeo();
    onCloseVideoAd();  // the host's callback: neither the wheel nor a relive
    EXPECT_EQ(UserData::getDiamond(), 8);
    EXPECT_EQ(shop_->getChildrenCount(), children + 1);
    DomobAdvertisement::showAwardRedeo();
    onCloseVideoAd();
    EXPECT_EQ(UserData::getDiamond(), 13);
    // Two seconds are 120 frames, counted here from the second reward, so whatever either video
    // added must be gone by now.
    frames(121);
    EXPECT_EQ(shop_->getChildrenCount(), children);
}

// The reward does not stand still for its two seconds: it pops in, swells once, and shrinks
// away as it fades, all in its place under the row.
TEST_F(INPayLayerTest, TheVideoRewardPopsInAndShrinksAwayInPlace) {
    shop_->moveOnScreen();
    shop_->showBuyDiamondUI();
    DomobAdvertisement::showAwardRedeo();
    onCloseVideoAd();
    zv::Node* reward = zv::findByName(shop_, "video_reward");
    ASSERT_NE(reward, nullptr);
    // Taken before the first frame, so a drift at any checked moment would show against it.
    const zv::Vec2 at = reward->getPosition();
    frames(1);
    const float popping = reward->getScale();
    frames(14);
    // Frame 15, a quarter of a second in, serves as the settled size that the other scales are
    // measured against.
    const float shown = reward->getScale();
    EXPECT_LT(popping, shown * 0.5f);
    frames(15);
    EXPECT_GT(reward->getScale(), shown * 1.03f) << "swelling";
    // This reaches frame 110 (1 + 14 + 15 + 80), ten frames before the end, when the fade and the
    // shrinking must both be under way.
    frames(80);
    EXPECT_LT(reward->getScale(), shown * 0.95f) << "going";
    EXPECT_LT(reward->getOpacity(), 200);
    EXPECT_EQ(reward->getPosition(), at);
    frames(11);
    EXPECT_EQ(zv::findByName(shop_, "video_reward"), nullptr);
}

TEST_F(INPayLayerTest, TheCloseButtonsParkTheShopAndAGoneShopGetsNoReward) {
    shop_->moveOnScreen();
    shop_->showBuyGoldUI();
    tap(zv::findByName(shop_->getGoldPanel(), "btn_close"));
    EXPECT_FALSE(shop_->isOnScreen());
    // Parked means exactly one window width to the left.
    EXPECT_EQ(shop_->getPositionX(), -director()->getWinSize().width);

    // From here on shop_ must not be used, since the plain pointer does not keep the layer alive.
    shop_->removeFromParent();
    frames(1);
    EXPECT_EQ(GAMEDATA::getInstance()->getINPayLayer(), nullptr);
    // Starting from zero, a reward granted without a shop would show up as 5.
    GAMEDATA::getInstance()->setDiamond(0);
    DomobAdvertisement::showAwardRedeo();
    onCloseVideoAd();
    EXPECT_EQ(UserData::getDiamond(), 0);
}

}  // namespace
