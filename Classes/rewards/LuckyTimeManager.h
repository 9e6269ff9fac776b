// The lucky wheel's rest of 600 seconds after a prize, kept across restarts in the store.
#pragma once

#include <cstdint>

// The pause is measured from the moment stored under "user_data_lucky_time". loadTime()
// recomputes it from the clock (the main menu does so each time it is entered); while the menu
// is shown its one-second timer counts it down. A stored moment later than now (the clock was
// set back) makes the pause longer than 600 seconds, until the clock catches up.
//
// Created on first use and never destroyed; main thread only.
class LuckyTimeManager {
public:
    static constexpr int kPauseSeconds = 600;

    static LuckyTimeManager* getInstance();
    // Drops the manager so the next getInstance() reads the store again (tests only).
    static void destroyInstance();

    void init() { loadTime(); }
    void loadTime();
    // The pause starts now.
    void saveTime();
    void on1sTimer();

    bool isUnLotteryed() const { return !lotteryed_; }
    int getCountDown() const { return countDown_; }

    // Seconds of pause left at `now` after a prize at `luckyTime`; 0 when none was taken
    // (luckyTime below 1) or the pause is over.
    static int32_t countDownAt(int64_t luckyTime, int64_t now);

private:
    LuckyTimeManager() = default;

    static LuckyTimeManager* m_instance;

    int64_t luckyTime_ = 0;
    int32_t countDown_ = 0;
    bool lotteryed_ = false;
};
