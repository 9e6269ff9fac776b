/*
 * Shows a modal countdown card over the running scene and turns its ending into at most one report
 * that the video was watched. show() puts the card in the scene and records it in g_current, and
 * tick() counts down and then opens the button. A press, an outside report, the back key or the
 * loss of the scene ends it. These endings share closed_: the first sets it through detach(), and
 * later ones find it set and do nothing more. The reporting paths close the card before they call
 * the host bridge.
 */
#include "state/RewardCard.h"

#include <string>

#include "platform/action/CompositeActions.h"
#include "platform/action/EaseActions.h"
#include "platform/action/IntervalActions.h"
#include "platform/base/Log.h"
#include "platform/event/EventDispatcher.h"
#include "platform/host/HostBridge.h"
#include "platform/scene/Button.h"
#include "platform/scene/Director.h"
#include "platform/scene/LabelAtlas.h"
#include "platform/scene/LayerColor.h"
#include "platform/scene/Sprite.h"
#include "state/Audio.h"
#include "state/DigitFonts.h"
#include "state/ReducedMotion.h"

using zv::Vec2;

namespace {

// Before every screen's own key listener (theirs are at 11 and above), so that no key reaches
// what lies beneath the card.
constexpr int kKeyPriority = -100;
constexpr uint8_t kDimOpacity = 200;
constexpr float kPopSeconds = 0.3f;
constexpr float kLightTurnSeconds = 4;
const char kTickKey[] = "reward_card_tick";

// Places inside the panel, from its centre (the body is 580 x 460).
constexpr float kTitleY = 222;
constexpr float kGiftY = 80;
constexpr float kTextY = -38;
constexpr float kCountdownY = -92;
constexpr float kButtonY = -168;

// Not an owning pointer: the scene holds the card. It is set only by show() and cleared by
// detach(), which the destructor also reaches, so it never outlives its card.
RewardCard* g_current = nullptr;

}  // namespace

RewardCard* RewardCard::create() {
    return zv::initialised(new RewardCard());
}

RewardCard* RewardCard::current() {
    return g_current;
}

RewardCard* RewardCard::show() {
    if (g_current) {
        zv::log("reward card: one shows already; the video asked for first is the one playing");
        return nullptr;
    }
    zv::Scene* scene = zv::Director::getInstance()->getRunningScene();
    if (!scene) {
        zv::log("reward card: no screen to show it on; the video does not play");
        return nullptr;
    }
    RewardCard* card = create();
    if (!card) return nullptr;
    scene->addChild(card, kZOrder);
    g_current = card;
    return card;
}

void RewardCard::reportWatched() {
    if (RewardCard* card = g_current) {
        // Alive until it has reported, though closing it lets go of it.
        zv::RefPtr<RewardCard> keep(card);
        // close() has cleared g_current by the time the handler runs, so a new card asked for from
        // there is not refused as a second one.
        if (card->close()) zv::HostBridge::videoClosed();
        return;
    }
    zv::HostBridge::videoClosed();
}

bool RewardCard::init() {
    if (!zv::Layer::init()) return false;
    zv::Director* director = zv::Director::getInstance();
    const zv::Size win = director->getWinSize();
    const zv::Rect screen = director->getVisibleRect();
    const bool still = ReducedMotion::isOn();
    setName("RewardCard");

    // The whole screen, a wide one's sides included, goes dim beneath the card.
    zv::LayerColor* dim =
        zv::LayerColor::create(zv::Color4B(0, 0, 0, 255), screen.size.width, screen.size.height);
    dim->setPosition(screen.origin);
    dim->setOpacity(still ? kDimOpacity : 0);
    if (!still) dim->runAction(zv::FadeTo::create(kPopSeconds, kDimOpacity));
    addChild(dim, 0);

    panel_ = zv::Node::create();
    panel_->setPosition(win.width / 2, win.height / 2);
    addChild(panel_, 1);
    zv::Sprite* body = zv::Sprite::create("ui_panel_small.png");
    panel_->addChild(body, 0);
    zv::Sprite* title = zv::Sprite::create("ui_title_reward.png");
    title->setPosition(0, kTitleY);
    panel_->addChild(title, 3);
    zv::Sprite* light = zv::Sprite::create("luck_light.png");
    light->setPosition(0, kGiftY);
    light->setScale(0.8f);
    panel_->addChild(light, 1);
    if (!still) {
        light->setAmbient(true);
        light->runAction(zv::RepeatForever::create(zv::RotateBy::create(kLightTurnSeconds, 360)));
    }
    zv::Sprite* gift = zv::Sprite::create("ui_reward_gift.png");
    gift->setPosition(0, kGiftY);
    panel_->addChild(gift, 2);
    zv::Sprite* text = zv::Sprite::create("ui_reward_text.png");
    text->setPosition(0, kTextY);
    panel_->addChild(text, 2);

    countdown_ = DigitFonts::number(DigitFonts::kScore, std::to_string(secondsLeft_));
    countdown_->setPosition(0, kCountdownY);
    panel_->addChild(countdown_, 2);

    button_ = zv::Button::create("ui_btn_collect.png");
    button_->setName(kButtonName);
    button_->setPosition(0, kButtonY);
    button_->setEnabled(false);
    button_->setBright(false);
    button_->addClickEventListener([this](zv::Ref*) { collect(); });
    panel_->addChild(button_, 2);

    if (!still) {
        panel_->setScale(0.6f);
        panel_->runAction(zv::EaseAction::create(zv::ScaleTo::create(kPopSeconds, 1),
                                                 zv::EaseAction::Curve::BackOut));
    }

    // Every touch that no button of the card takes ends here.
    auto* touches = zv::EventListenerTouchOneByOne::create();
    touches->setSwallowTouches(true);
    touches->onTouchBegan = [](zv::Touch*, zv::Event*) { return true; };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, this);

    keys_ = zv::EventListenerKeyboard::create();
    keys_->onKeyPressed = [](zv::KeyCode, zv::Event* event) { event->stopPropagation(); };
    keys_->onKeyReleased = [this](zv::KeyCode key, zv::Event* event) {
        event->stopPropagation();
        if (key == zv::KeyCode::Back) cancel();
    };
    director->getEventDispatcher()->addEventListenerWithFixedPriority(keys_.get(), kKeyPriority);

    // First call after one second, then two repeats one second apart: with 3 seconds to run that
    // is three calls, at 1, 2 and 3 seconds, taking the count through 2 and 1 to 0.
    schedule([this](float) { tick(); }, 1.0f, secondsLeft_ - 1, 1.0f, kTickKey);
    return true;
}

void RewardCard::tick() {
    if (secondsLeft_ <= 0) return;
    --secondsLeft_;
    if (secondsLeft_ > 0) {
        countdown_->setString(std::to_string(secondsLeft_));
        return;
    }
    // At zero the label hides, so the player sees 3, 2, 1 and then the live button, never a 0.
    countdown_->setVisible(false);
    button_->setEnabled(true);
    button_->setBright(true);
}

void RewardCard::collect() {
    if (!canCollect()) return;
    // Removing the card from its scene may drop the last reference, so this one keeps it alive
    // until the method returns.
    zv::RefPtr<RewardCard> keep(this);
    Audio::getInstance()->playClick();
    // canCollect() stays true after closing; the result of close() is what stops a second call
    // from reporting again.
    if (close()) zv::HostBridge::videoClosed();
}

void RewardCard::cancel() {
    zv::RefPtr<RewardCard> keep(this);
    if (close()) zv::log("reward card: closed before its end; the video earns nothing");
}

bool RewardCard::close() {
    if (closed_) return false;
    // Detaching comes first because removal from the scene runs onExit(), which would otherwise
    // take the still open card for one whose screen has gone and log that.
    detach();
    removeFromParent();
    return true;
}

void RewardCard::detach() {
    closed_ = true;
    // A card made with create() but never shown must not clear the pointer to another card that is
    // on screen.
    if (g_current == this) g_current = nullptr;
    if (keys_) {
        if (zv::Director* director = zv::Director::peekInstance())
            director->getEventDispatcher()->removeEventListener(keys_.get());
        keys_.reset();
    }
}

void RewardCard::onExit() {
    // Its screen went away beneath it (another scene took its place): the video ends unwatched.
    if (!closed_) {
        zv::log("reward card: its screen has gone; the video earns nothing");
        detach();
    }
    zv::Layer::onExit();
}

RewardCard::~RewardCard() {
    // init() registers the key listener before the card is in any scene, and its release handler
    // holds a bare this, so a card that never got an onExit() is detached here.
    if (!closed_) detach();
}
