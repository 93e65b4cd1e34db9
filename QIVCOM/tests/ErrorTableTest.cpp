/*
 * ErrorText gives fixed text for known codes, and "Error number undefined" for -13 and 0.
 */
#include "core/ErrorTable.h"

#include <gtest/gtest.h>

TEST(ErrorTable, KnownCodesAndFallback) {
    EXPECT_STREQ(ErrorText(-8), "Timeout error");
    EXPECT_STREQ(ErrorText(-23), "Dialog Window all ready openned.");
    EXPECT_STREQ(ErrorText(-13), "Error number undefined");
    EXPECT_STREQ(ErrorText(0), "Error number undefined");
}
