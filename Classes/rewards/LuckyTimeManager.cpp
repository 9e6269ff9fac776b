/*
 * Keeps the wheel's pause as a stored moment plus a countdown in memory. Loading derives the
 * countdown from the clock, and the timer then lowers it without touching the store.
 */
#include "rewards/LuckyTimeManager.h"

#include <limits>

#include "data/UserData.h"
#include "rewards/StoredTime.h"
#include "state/GameUtil.h"

LuckyTimeManager* LuckyTimeManager::m_instance = nullptr;

LuckyTimeManager* LuckyTimeManager::getInstance() {
    if (!m_instance) {
        m_instance = new LuckyTimeManager();
        m_instance->loadTime();
    }
    return m_instance;
}

void LuckyTimeManager::destroyInstance() {
    delete m_instance;
    m_instance = nullptr;
}

int32_t LuckyTimeManager::countDownAt(int64_t luckyTime, int64_t now) {
    // For a prize at 1000, 600 seconds are left at 1000, 1 at 1599 and none at 1600. At 900, with
    // the clock set back, 700 are left.
    if (luckyTime < 1 || now - luckyTime > kPauseSeconds - 1) return 0;
    const int64_t left = luckyTime - now + kPauseSeconds;
    constexpr int64_t kLargest = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(left > kLargest ? kLargest : left);
}

void LuckyTimeManager::loadTime() {
    luckyTime_ = StoredTime::parse(UserData::getLuckyTime(), "lucky wheel");
    countDown_ = countDownAt(luckyTime_, GameUtil::getNowTime());
    lotteryed_ = countDown_ > 0;
}

void LuckyTimeManager::saveTime() {
    // Stored first, because loadTime() recomputes the pause from the stored text.
    UserData::setLuckyTime(StoredTime::format(GameUtil::getNowTime()));
    loadTime();
}

void LuckyTimeManager::on1sTimer() {
    if (!lotteryed_ || countDown_ <= 0) return;
    if (--countDown_ == 0) lotteryed_ = false;
}
