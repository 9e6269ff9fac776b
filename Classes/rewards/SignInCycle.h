// The seven-day sign-in cycle as values: which day's gift is ready, taken or still to come.
#pragma once

#include <array>
#include <cstdint>

enum EnumDayGiftState {
    DayGiftTaken = 0,
    DayGiftReady = 1,
    DayGiftLocked = 2,
};

// One day's gift of the cycle.
struct DayGift {
    int gold = 0;
    int diamond = 0;
    int bomb = 0;
    int missile = 0;  // the colour-change tool
    int cross = 0;
    int sameColor = 0;
};

// The state mirrored in the store: the day stamp (local midnight) of the last claim or of the
// last restart of the cycle, the days reached in the cycle (1 to 7), and which gifts of the
// cycle were taken.
//
// Days are counted between day stamps rounded to whole days, so a calendar day that is 23 or
// 25 hours long (a daylight-saving change) still counts as one day. A stamp later than today
// (the clock was set back) counts as today. A cycle that cannot be continued from what was
// stored (no stamp, or days outside 1 to 7) starts again at day 1.
class SignInCycle {
public:
    static constexpr int kDays = 7;
    static constexpr int64_t kDaySeconds = 86400;

    SignInCycle() = default;
    SignInCycle(int64_t loginTime, int32_t loginDays, const std::array<bool, kDays>& taken)
        : loginTime_(loginTime), loginDays_(loginDays), giftDays_(taken) {}

    // What the day calculation found.
    enum class Start {
        Restarted,  // first launch, a missed day, or a state that cannot go on: day 1, saved
        SameDay,    // nothing changes
        NextDay,    // the day after the stamp: the next day is ready (not saved until claimed)
        Wrapped,    // the day after day 7 was taken: a new cycle at day 1, saved
    };
    // The day calculation for `today` (a local-midnight stamp). Restarted and Wrapped must be
    // saved at once.
    Start startDay(int64_t today);
    // Whether the claim button shows that today's gift is already taken, after startDay.
    bool isTodayTaken(Start start) const;

    EnumDayGiftState getGfitState(int day) const;
    // The first day whose gift is ready, or -1.
    int readyDay() const;
    // Takes the ready day's gift today: the day is marked taken and the stamp becomes today.
    // Answers the day index, or -1 when no gift is ready (nothing changes then).
    int claim(int64_t today);

    static DayGift gift(int day);
    // Whole days from one day stamp to another, rounded to the nearest day.
    static int64_t daysBetween(int64_t from, int64_t to);

    int64_t loginTime() const { return loginTime_; }
    int32_t loginDays() const { return loginDays_; }
    bool isTaken(int day) const { return day >= 0 && day < kDays && giftDays_[day]; }
    const std::array<bool, kDays>& giftDays() const { return giftDays_; }

private:
    void restart(int64_t today);

    int64_t loginTime_ = 0;
    int32_t loginDays_ = 0;
    std::array<bool, kDays> giftDays_{};
};
