/*
 * Checks how moments are turned into stored text and back. Parsing takes the digits at the start
 * of the text and yields 0 where there are none; a number too large for 64 bits also gives 0, but
 * with a log line. The last test sends moments through UserData under a clock set by the test.
 */
#include "rewards/StoredTime.h"

#include <gtest/gtest.h>

#include "data/UserData.h"
#include "platform/base/Clock.h"
#include "state/GameUtil.h"
#include "support/LogCapture.h"
#include "support/StoreFixture.h"

namespace {

// gtest does not let TEST and TEST_F share a suite name, so the tests that need the store get
// their own.
class StoredTimeStore : public StoreFixture {};

TEST(StoredTime, ReadsTheLeadingDigitsAndRefusesWhatTheGameCannotHaveWritten) {
    struct Case {
        const char* text;
        int64_t value;
        bool logged;
    };
    // A sign or a leading blank counts as having no digits and gives 0 silently. Only overflow is
    // logged: 9223372036854775807 is the largest int64_t, and one more is refused.
    const Case cases[] = {
        {"0", 0, false},
        {"1700000000", 1700000000, false},
        {"1700000000 trailing", 1700000000, false},
        {"123abc", 123, false},
        {"", 0, false},
        {"abc", 0, false},
        {" 12", 0, false},
        {"-5", 0, false},
        // What earlier builds wrote (32-bit counts) reads back unchanged; later moments too.
        {"2147483647", 2147483647, false},
        {"2147483648", 2147483648, false},
        {"3847483647", 3847483647, false},
        {"9223372036854775807", 9223372036854775807, false},
        {"9223372036854775808", 0, true},
        {"99999999999999999999999999999999", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        LogCapture log;
        EXPECT_EQ(StoredTime::parse(c.text, "test"), c.value);
        EXPECT_EQ(log.count("test: the stored time"), c.logged ? 1 : 0);
    }
}

TEST(StoredTime, WritesPlainDecimalDigitsThatReadBack) {
    EXPECT_EQ(StoredTime::format(1700000009), "1700000009");
    EXPECT_EQ(StoredTime::format(0), "0");
    EXPECT_EQ(StoredTime::parse(StoredTime::format(2147483647), "test"), 2147483647);
}

// A clock past 2^31 (2038 and later) is stored and read back as it is, through the store.
TEST_F(StoredTimeStore, MomentsPastThirtyTwoBitsRoundTripThroughTheStore) {
    // The first moment, 2147483648, is one more than a signed 32-bit count can hold.
    for (const int64_t moment : {int64_t{1} << 31, int64_t{3847483647}, int64_t{1} << 40}) {
        SCOPED_TRACE(moment);
        zv::Clock::startAt(moment);
        EXPECT_EQ(GameUtil::getNowTime(), moment);
        UserData::setLuckyTime(StoredTime::format(GameUtil::getNowTime()));
        UserData::setLoginTime(StoredTime::format(GameUtil::getTodayStamp()));
        EXPECT_EQ(UserData::getLuckyTime(), std::to_string(moment));
        EXPECT_EQ(StoredTime::parse(UserData::getLuckyTime(), "test"), moment);
        EXPECT_EQ(StoredTime::parse(UserData::getLoginTime(), "test"), GameUtil::getTodayStamp());
        // Today's stamp is never a full day or more behind the present moment.
        EXPECT_GT(GameUtil::getTodayStamp(), moment - 86400);
    }
    // The clock is shared by the whole test program, so it is put back for the tests that follow.
    zv::Clock::useRealTime();
}

}  // namespace
