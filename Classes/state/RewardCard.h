// The rewarded video of a host without an advertisement network: a short card of the game's own.
#pragma once

#include "platform/base/Ref.h"
#include "platform/event/Event.h"
#include "platform/event/EventListener.h"
#include "platform/scene/Scene.h"

namespace zv {
class Button;
class LabelAtlas;
class Node;
}  // namespace zv

// The desktop's and the page's hosts show it where a phone would play a video. It covers the
// whole screen above every panel for kSeconds seconds of game time, counting them down; then its
// button takes touches, and pressing it closes the card and reports the video watched
// (zv::HostBridge::videoClosed), which pays whatever the game asked the video for. The back key
// closes it at any time and reports nothing: a video abandoned earns nothing.
//
// While it shows it swallows every touch and every key, so nothing beneath it can be pressed or
// played. It moves (pops in, a light turns behind the gift) unless reduced motion is on; its
// timing is the same either way.
//
// At most one card shows at a time. Game-loop thread only.
class RewardCard : public zv::Layer {
public:
    static constexpr int kSeconds = 3;
    // Above every panel of every scene.
    static constexpr int kZOrder = 1000000;
    // The name the card's button is pressed by.
    static constexpr const char* kButtonName = "btn_reward_collect";

    // Shows a card over the running scene. Nothing, with a log line, without a running scene or
    // while a card shows already (the video asked for first is the one playing).
    static RewardCard* show();
    // The card on screen, or nullptr.
    static RewardCard* current();
    // A report from outside that the video was watched (the runner's `video`, a page's own
    // host): a card on screen closes as its button would, whatever its countdown says; without
    // one the report goes to the game as it is.
    static void reportWatched();

    static RewardCard* create();
    ~RewardCard() override;
    bool init() override;
    void onExit() override;

    // Whole seconds of the countdown still to run; 0 once the button takes touches.
    int secondsLeft() const { return secondsLeft_; }
    bool canCollect() const { return secondsLeft_ == 0; }
    zv::Button* getButton() const { return button_; }

    // The button: closes the card and reports the video watched. Nothing before the countdown
    // has run out.
    void collect();
    // The back key: closes the card and reports nothing.
    void cancel();

protected:
    RewardCard() = default;

private:
    void tick();
    // Takes the card off the screen once; false when it was already gone.
    bool close();
    // No longer the card on screen, and deaf to keys.
    void detach();

    int secondsLeft_ = kSeconds;
    bool closed_ = false;
    zv::Node* panel_ = nullptr;
    zv::LabelAtlas* countdown_ = nullptr;
    zv::Button* button_ = nullptr;
    zv::RefPtr<zv::EventListenerKeyboard> keys_;
};
