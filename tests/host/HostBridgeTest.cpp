/*
 * Checks both directions of the bridge between the game and its host. Outward, the
 * DomobAdvertisement and ShareUtil wrappers go through HostBridge, which refuses a call whose
 * arguments do not fit its signature, and end in a DesktopHost that counts them by name. Inward,
 * videoClosed() runs the installed handler, which pays at most one reward to a screen registered
 * with GAMEDATA, and only if the game had asked for a video. The current host, the handler, the
 * pending video and the registered screens outlive a single call, so the tests put back or
 * withdraw what they set.
 */
#include "platform/host/HostBridge.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "data/UserData.h"
#include "host/Analytics.h"
#include "host/DomobAdvertisement.h"
#include "host/HostClasses.h"
#include "host/ShareUtil.h"
#include "platform/host/DesktopHost.h"
#include "state/GAMEDATA.h"
#include "state/ScreenLinks.h"
#include "state/VideoCallback.h"
#include "support/LogCapture.h"
#include "support/RewardScreens.h"
#include "support/StoreFixture.h"

namespace {

using Args = zv::HostBridge::Args;

class HostBridgeTest : public StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        // setCurrent() hands back the host it replaces, which is kept for TearDown.
        previous_ = zv::HostBridge::setCurrent(&host_);
    }
    void TearDown() override {
        // Must happen while host_ still exists, or the bridge would be left pointing at a
        // destroyed member.
        zv::HostBridge::setCurrent(previous_);
        StoreFixture::TearDown();
    }
    zv::DesktopHost host_;

private:
    zv::HostBridge* previous_ = nullptr;
};

TEST_F(HostBridgeTest, DesktopHostCountsEveryHostMethodTheGameCalls) {
    DomobAdvertisement::showIntersAd();
    DomobAdvertisement::showIntersAd();
    DomobAdvertisement::isShowSelfAd();
    DomobAdvertisement::showSelfAd();
    DomobAdvertisement::showAwardRedeo();
    DomobAdvertisement::hasAwardRedeo();
    DomobAdvertisement::showLeader(3);
    ShareUtil::share(1200, "shot.png");
    ShareUtil::shareTip();
    // Kept for their call points; they reach no host.
    DomobAdvertisement::showInlineAd();
    DomobAdvertisement::hideInlineAd();
    DomobAdvertisement::clearInlineAd();
    Analytics::setAccount();
    Analytics::onBegin(1);
    Analytics::onComplete(1);
    Analytics::onFailed(1);

    // A call refused for its arguments would be missing here.
    const std::map<std::string, int> expected = {
        {"showInterAd", 2}, {"isShowSelfAd", 1}, {"showSelfAd", 1}, {"playVideoAd", 1},
        {"hasVideoAd", 1},  {"showLeader", 1},   {"share", 1},      {"shareTip", 1},
    };
    // The whole map is compared, so an unexpected name fails as surely as a missing one. That is
    // how the inline ad and analytics calls are shown to reach no host. playVideoAd counts
    // although videos were not switched on.
    EXPECT_EQ(host_.callCounts(), expected);
}

TEST_F(HostBridgeTest, TheVideoSwitchAnswersOnlyTheVideoQuery) {
    EXPECT_FALSE(DomobAdvertisement::hasAwardRedeo());
    host_.setVideoAvailable(true);
    EXPECT_TRUE(DomobAdvertisement::hasAwardRedeo());
    EXPECT_FALSE(DomobAdvertisement::isShowSelfAd());
    // True with the video switch on; a later test gets the same answer without a host, so this
    // result does not tell whether an ad was shown.
    EXPECT_TRUE(DomobAdvertisement::showIntersAd());
    host_.setVideoAvailable(false);
    EXPECT_FALSE(DomobAdvertisement::hasAwardRedeo());
    EXPECT_EQ(host_.callCount("hasVideoAd"), 3);
}

TEST_F(HostBridgeTest, WithoutAHostQueriesAnswerFalseAndCallsDoNothing) {
    // Switched on first, so the false answer below can come only from the host being absent.
    host_.setVideoAvailable(true);
    zv::HostBridge::setCurrent(nullptr);
    EXPECT_FALSE(DomobAdvertisement::hasAwardRedeo());
    EXPECT_FALSE(DomobAdvertisement::isShowSelfAd());
    EXPECT_TRUE(DomobAdvertisement::showIntersAd());
    DomobAdvertisement::showAwardRedeo();
    ShareUtil::share(5, "a.png");
    EXPECT_TRUE(host_.callCounts().empty());
}

TEST_F(HostBridgeTest, ArgumentsMustFitTheSignatureInOrder) {
    struct Case {
        const char* signature;
        // The result letter the caller needs. It is checked along with the arguments: "()Z" asked
        // for as 'V' fails although no argument is wrong.
        char result;
        Args args;
        bool fits;
    };
    const Case cases[] = {
        {"()V", 'V', {}, true},
        {"()Z", 'Z', {}, true},
        {"(I)V", 'V', {7}, true},
        {"(Ljava/lang/String;I)V", 'V', {"shot.png", 42}, true},
        {"(Ljava/lang/String;I)V", 'V', {42, "shot.png"}, false},  // swapped
        {"(Ljava/lang/String;I)V", 'V', {"shot.png"}, false},      // one short
        {"(I)V", 'V', {7, 8}, false},                              // one too many
        {"()Z", 'V', {}, false},                                   // another result
        {"(J)V", 'V', {7}, false},                                 // a type we never pass
        {"(Ljava/lang/String;", 'V', {"x"}, false},                // cut short
        {"", 'V', {}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zv::HostBridge::fits(c.signature, c.result, c.args), c.fits) << c.signature;
}

TEST_F(HostBridgeTest, ACallThatDoesNotFitItsSignatureIsRefusedWithALogLine) {
    // With videos on, the host itself would answer true, so the false below shows that the
    // question never got to it.
    host_.setVideoAvailable(true);
    LogCapture log;
    zv::HostBridge::callVoid(kShareActivityClass, "share", "(Ljava/lang/String;I)V",
                             {42, "shot.png"});
    EXPECT_FALSE(zv::HostBridge::callBoolean(kHostActivityClass, "hasVideoAd", "()V"));
    // Both calls are stopped before the host: the first for its swapped arguments, the second
    // because a boolean is asked of a signature that returns nothing.
    EXPECT_TRUE(host_.callCounts().empty());
    EXPECT_EQ(log.count("host: not calling vanto/games/zinnober/AppActivity.share"), 1)
        << log.joined();
    EXPECT_EQ(log.count("host: not asking com/vantorix/jorvellan/AppActivity.hasVideoAd()V"), 1)
        << log.joined();
}

TEST_F(HostBridgeTest, AWatchedVideoGrantsExactlyOneReward) {
    // Installed when the library is loaded, so the host's callback reaches the game.
    ASSERT_EQ(zv::HostBridge::videoClosedHandler(), &onCloseVideoAd);
    struct Case {
        bool luckyVideo;
        bool relive;
        bool wheelOpen;
        const char* granted;
    };
    // The order of choice is the lucky flag, then relive, then the shop. In the third row the
    // lucky flag wins although no wheel is registered, so nothing is granted and the reward does
    // not pass on to relive.
    const Case cases[] = {
        {true, true, true, "wheel"},  // the wheel's video comes first
        {true, false, true, "wheel"},
        {true, true, false, ""},  // its wheel is gone: the flag is still spent
        {false, true, true, "relive"},
        {false, false, true, "shop"},
    };
    for (const Case& c : cases) {
        RewardScreens screens;
        GAMEDATA* state = GAMEDATA::getInstance();
        state->setGameLayer(&screens);
        state->setINPayLayr(&screens);
        if (c.wheelOpen) state->setLuckyLayer(&screens);
        UserData::setLuckyVideo(c.luckyVideo);
        // Has to come before videoClosed(), since a report is paid only while a video is pending.
        DomobAdvertisement::showAwardRedeo();
        state->setRelive(c.relive);

        zv::HostBridge::videoClosed();

        std::string granted;
        // Grants are joined with commas, so a double payment would read like "wheel,shop" and fail
        // the comparison.
        for (const std::string& g : screens.granted) granted += (granted.empty() ? "" : ",") + g;
        EXPECT_EQ(granted, c.granted) << c.luckyVideo << c.relive << c.wheelOpen;
        EXPECT_FALSE(UserData::getLuckyVideo()) << c.luckyVideo << c.relive << c.wheelOpen;
        EXPECT_EQ(state->isRelive(), c.relive) << "the relive flag is the level flow's to clear";
        // `screens` ends with this pass, so its links must be withdrawn first. The cast selects
        // which link is meant; in the third row the lucky link is withdrawn without having been
        // set.
        state->withdraw(static_cast<GameLayerLink*>(&screens));
        state->withdraw(static_cast<INPayLayerLink*>(&screens));
        state->withdraw(static_cast<LuckyLayerLink*>(&screens));
    }
    // Five rows with one request each; the map has no other name, so handling the reports made no
    // further host calls.
    EXPECT_EQ(host_.callCounts(), (std::map<std::string, int>{{"playVideoAd", 5}}));
}

TEST_F(HostBridgeTest, OnlyAVideoTheGameAskedForIsPaidAndOnlyOnce) {
    // Who asked, as the screens ask: the wheel stores its flag first, the relive offer sets its
    // flag after the call, the shop only calls. "none" is a host reporting on its own.
    struct Case {
        const char* asker;
        int reports;
        const char* granted;
    };
    const Case cases[] = {
        {"wheel", 1, "wheel"},   {"wheel", 2, "wheel"}, {"relive", 1, "relive"},
        {"relive", 2, "relive"}, {"shop", 1, "shop"},   {"shop", 2, "shop"},
        {"none", 1, ""},         {"none", 2, ""},
    };
    for (const Case& c : cases) {
        const std::string what = std::string(c.asker) + " x" + std::to_string(c.reports);
        RewardScreens screens;
        GAMEDATA* state = GAMEDATA::getInstance();
        state->setGameLayer(&screens);
        state->setINPayLayr(&screens);
        state->setLuckyLayer(&screens);
        // A std::string so that == below compares the text and not the addresses of two literals.
        const std::string asker = c.asker;
        if (asker == "wheel") UserData::setLuckyVideo(true);
        if (asker != "none") DomobAdvertisement::showAwardRedeo();
        if (asker == "relive") state->setRelive(true);
        EXPECT_EQ(DomobAdvertisement::isVideoPending(), asker != "none") << what;

        LogCapture log;
        // The first report uses up the pending video; a second one finds none and must be logged
        // instead of paid.
        for (int k = 0; k < c.reports; ++k) zv::HostBridge::videoClosed();

        std::string granted;
        for (const std::string& g : screens.granted) granted += (granted.empty() ? "" : ",") + g;
        EXPECT_EQ(granted, c.granted) << what;
        EXPECT_FALSE(DomobAdvertisement::isVideoPending()) << what;
        // One report is covered if a video was asked for: "wheel" reported twice leaves 2 - 1 = 1
        // log line, "none" reported twice leaves 2.
        const int unasked = c.reports - (asker == "none" ? 0 : 1);
        EXPECT_EQ(log.count("video: the host reports a rewarded video the game did not ask for"),
                  unasked)
            << what << ": " << log.joined();
        // The callback leaves the relive flag set, so it is cleared here; otherwise the "shop"
        // rows after "relive" would be paid as relive.
        state->setRelive(false);
        UserData::setLuckyVideo(false);
        state->withdraw(static_cast<GameLayerLink*>(&screens));
        state->withdraw(static_cast<INPayLayerLink*>(&screens));
        state->withdraw(static_cast<LuckyLayerLink*>(&screens));
    }
}

TEST_F(HostBridgeTest, AskingAgainBeforeTheReportStillPaysOneVideo) {
    RewardScreens screens;
    GAMEDATA::getInstance()->setINPayLayr(&screens);
    DomobAdvertisement::showAwardRedeo();
    // Pending is a yes or no, not a count: two requests followed by two reports still pay once.
    DomobAdvertisement::showAwardRedeo();
    zv::HostBridge::videoClosed();
    zv::HostBridge::videoClosed();
    EXPECT_EQ(screens.granted, std::vector<std::string>{"shop"});
    GAMEDATA::getInstance()->withdraw(static_cast<INPayLayerLink*>(&screens));
}

TEST_F(HostBridgeTest, TheDesktopPlaysAVideoOnlyWhileVideosAreOn) {
    int played = 0;
    // The player refers to a local of this test, so it must not run after the test body ends.
    host_.setVideoPlayer([&] { ++played; });
    DomobAdvertisement::showAwardRedeo();
    EXPECT_EQ(played, 0) << "no video to show";
    host_.setVideoAvailable(true);
    DomobAdvertisement::showAwardRedeo();
    EXPECT_EQ(played, 1);
    // Nothing else the game calls plays one.
    DomobAdvertisement::showIntersAd();
    DomobAdvertisement::showSelfAd();
    DomobAdvertisement::hasAwardRedeo();
    EXPECT_EQ(played, 1);
    // The request made while videos were off reached the host too: 2 calls, but 1 video played.
    EXPECT_EQ(host_.callCount("playVideoAd"), 2);
}

TEST_F(HostBridgeTest, AVideoWithoutAHandlerIsLoggedAndGrantsNothing) {
    RewardScreens screens;
    GAMEDATA::getInstance()->setINPayLayr(&screens);
    // The handler belongs to the bridge, not to this fixture, so it is put back right after the
    // report; the reward test above requires it to be installed.
    zv::HostBridge::setVideoClosedHandler(nullptr);
    LogCapture log;
    zv::HostBridge::videoClosed();
    registerVideoCallback();
    EXPECT_TRUE(screens.granted.empty());
    EXPECT_EQ(log.count("host: a rewarded video was watched but the game has no handler"), 1);
    GAMEDATA::getInstance()->withdraw(static_cast<INPayLayerLink*>(&screens));
}

}  // namespace
