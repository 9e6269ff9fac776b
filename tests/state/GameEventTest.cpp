/*
 * Checks the game's event layer against the dispatcher under it: the name that goes with each enum
 * value, delivery to listeners, and the refusal of values outside the enum. Listeners are lambdas
 * that append to a local vector or raise a local counter, so the results can be read straight
 * after throwEvent, without running a frame.
 */
#include "state/GameEvent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/event/EventDispatcher.h"
#include "platform/event/EventListener.h"
#include "support/SceneFixture.h"

namespace {

class GameEventTest : public SceneFixture {};

TEST_F(GameEventTest, EachValueHasItsName) {
    const std::vector<std::string> expected = {
        "EVENT_FLOOR_DOWN",       "EVENT_FLOOR_UP",    "EVENT_GAME_OVER",      "EVENT_GAME_PAUSE",
        "EVENT_GAME_RESTART",     "EVENT_BOMB_CHANGE", "EVENT_MISSILE_CHANGE", "EVENT_CROSS_CHANGE",
        "EVENT_SAMECOLOR_CHANGE", "EVENT_GOLD_CHANGE", "EVENT_DIAMOND_CHANGE"};
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(GameEvent::getEventName(static_cast<EnumGameEvent>(i)), expected[i]) << i;
    EXPECT_STREQ(s_event_samecolor_change, "EVENT_SAMECOLOR_CHANGE");
}

TEST_F(GameEventTest, ThrownEventReachesItsListenersSynchronouslyInOrder) {
    std::vector<std::string> heard;
    auto* first = GameEvent::regEvent(GameOver, [&](zv::EventCustom*) { heard.push_back("1"); });
    auto* second = GameEvent::regEvent(GameOver, [&](zv::EventCustom*) { heard.push_back("2"); });
    // Listens to a different event, so a dispatch that ignored the event's name would put "pause"
    // into the list.
    GameEvent::regEvent(GamePause, [&](zv::EventCustom*) { heard.push_back("pause"); });
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getFixedPriority(), 12);
    GameEvent::throwEvent(GameOver, nullptr);
    EXPECT_EQ(heard, (std::vector<std::string>{"1", "2"}));
    // Only the first listener goes; the "2" heard below shows that the other one on the same event
    // stays registered.
    GameEvent::unregEvent(first);
    heard.clear();
    GameEvent::throwEvent(GameOver, nullptr);
    EXPECT_EQ(heard, (std::vector<std::string>{"2"}));
    (void)second;
}

TEST_F(GameEventTest, AValueOutsideTheRangeRegistersAndDispatchesNothing) {
    // Taken before both attempts, so a listener left behind by either would show in the count even
    // if nullptr came back.
    size_t before = director()->getEventDispatcher()->getListenerCount();
    EXPECT_EQ(GameEvent::regEvent(static_cast<EnumGameEvent>(11), [](zv::EventCustom*) {}),
              nullptr);
    EXPECT_EQ(GameEvent::regEvent(static_cast<EnumGameEvent>(-1), [](zv::EventCustom*) {}),
              nullptr);
    EXPECT_EQ(director()->getEventDispatcher()->getListenerCount(), before);
    int calls = 0;
    auto* any = zv::EventListenerCustom::create("", [&](zv::EventCustom*) { ++calls; });
    director()->getEventDispatcher()->addEventListenerWithFixedPriority(any, 1);
    GameEvent::throwEvent(static_cast<EnumGameEvent>(11));
    EXPECT_EQ(calls, 0);
}

}  // namespace
