#include "rewards/SignInCycle.h"

namespace {

// Gold, diamonds, bomb, colour change, cross, same colour, by day of the cycle.
constexpr DayGift kGifts[SignInCycle::kDays] = {
    {2000, 0, 0, 0, 0, 0}, {500, 0, 0, 0, 1, 0},   {800, 0, 0, 0, 0, 1},  {1000, 0, 0, 1, 0, 0},
    {1200, 0, 1, 0, 0, 0}, {2000, 40, 0, 0, 0, 0}, {500, 40, 1, 1, 1, 1},
};

// Floor division, so that stamps before the one compared with round the same way.
int64_t floorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

}  // namespace

int64_t SignInCycle::daysBetween(int64_t from, int64_t to) {
    return floorDiv(to - from + kDaySeconds / 2, kDaySeconds);
}

void SignInCycle::restart(int64_t today) {
    loginTime_ = today;
    loginDays_ = 1;
    giftDays_.fill(false);
}

SignInCycle::Start SignInCycle::startDay(int64_t today) {
    if (loginTime_ <= 0 || loginDays_ < 1 || loginDays_ > kDays) {
        restart(today);
        return Start::Restarted;
    }
    const int64_t days = daysBetween(loginTime_, today);
    if (days <= 0) return Start::SameDay;
    if (days > 1) {
        restart(today);
        return Start::Restarted;
    }
    // The next calendar day continues the cycle only once its first gift was taken.
    if (!giftDays_[0]) return Start::NextDay;
    if (++loginDays_ > kDays) {
        loginDays_ = 1;
        giftDays_.fill(false);
        return Start::Wrapped;
    }
    return Start::NextDay;
}

bool SignInCycle::isTodayTaken(Start start) const {
    return start == Start::SameDay && giftDays_[0];
}

EnumDayGiftState SignInCycle::getGfitState(int day) const {
    if (day < 0 || day >= kDays || day >= loginDays_) return DayGiftLocked;
    return giftDays_[day] ? DayGiftTaken : DayGiftReady;
}

int SignInCycle::readyDay() const {
    for (int day = 0; day < kDays; ++day)
        if (getGfitState(day) == DayGiftReady) return day;
    return -1;
}

int SignInCycle::claim(int64_t today) {
    const int day = readyDay();
    if (day < 0) return -1;
    giftDays_[day] = true;
    loginTime_ = today;
    return day;
}

DayGift SignInCycle::gift(int day) {
    if (day < 0 || day >= kDays) return DayGift{};
    return kGifts[day];
}
