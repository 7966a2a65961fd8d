/*
 * Checks that each message written to the log reaches standard error followed by one newline, so
 * an empty message gives a blank line.
 */
#include "platform/log/stderr_log.h"

#include <gtest/gtest.h>

namespace {

TEST(StderrLog, WritesEachLineWithItsOwnNewline) {
    platform::StderrLog log;
    testing::internal::CaptureStderr();
    log.write("Level is... : 3");
    log.write("");
    log.write("x==>288.000000,y==>512.000000");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Level is... : 3\n\nx==>288.000000,y==>512.000000\n");
}

}  // namespace
