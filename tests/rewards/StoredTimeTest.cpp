/*
 * Checks how stored time stamps are read from text and written as decimal digits, including what
 * happens to damaged values.
 */
#include "rewards/StoredTime.h"

#include <gtest/gtest.h>

#include "support/LogCapture.h"

namespace {

TEST(StoredTime, ReadsTheLeadingDigitsAndRefusesWhatTheGameCannotHaveWritten) {
    struct Case {
        const char* text;
        int32_t value;
        bool logged;
    };
    // Text without a leading digit, even a space or a minus sign, gives 0 silently. 2147483647 is
    // the largest value that fits; one more gives 0 and one log line.
    const Case cases[] = {
        {"0", 0, false},
        {"1700000000", 1700000000, false},
        {"1700000000 trailing", 1700000000, false},
        {"123abc", 123, false},
        {"", 0, false},
        {"abc", 0, false},
        {" 12", 0, false},
        {"-5", 0, false},
        {"2147483647", 2147483647, false},
        {"2147483648", 0, true},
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

}  // namespace
