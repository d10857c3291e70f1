/*
 * Checks that ZEL_VERIFY aborts with the condition, file and line when it fails, and evaluates a
 * holding condition just once.
 */
#include "platform/bexverify.h"

#include <gtest/gtest.h>

namespace {

TEST(ZelVerify, AFailedInvariantNamesFileAndLineAndAborts) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const int two = 2;
    EXPECT_DEATH(ZEL_VERIFY(two == 3),
                 "ZEL_VERIFY\\(two == 3\\) failed at .*bexverify_test\\.cpp:[0-9]+");
}

TEST(ZelVerify, AHoldingInvariantGoesOn) {
    int calls = 0;
    ZEL_VERIFY(++calls == 1);  // evaluated once
    EXPECT_EQ(calls, 1);
}

}  // namespace
