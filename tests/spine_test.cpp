/*
 * Checks the values set_default_parameters leaves in the global params, comparing long doubles
 * exactly, and the arithmetic that turns degrees into radians. It then runs the whole program up
 * to its first screenshot, which must be a text screen with the same background at two distant
 * cells.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "harness.h"
#include "params/params.h"

TEST(Parameters, DefaultsAndPhaseConversion) {
    set_default_parameters();
    EXPECT_EQ(params.amplitude, 0.5L);
    EXPECT_EQ(params.phase_degrees, 0.0L);
    EXPECT_EQ(params.phase_radians, 0.0L);
    EXPECT_EQ(params.spring_constant, 200.0L);
    EXPECT_EQ(params.mass, 10.0L);
    EXPECT_EQ(params.friction, 0.0L);
    EXPECT_EQ(params.time_step, 0.01L);
    EXPECT_EQ(params.start_time, 0.0L);
    EXPECT_EQ(params.frame_delay_ms, 150.0L);
    EXPECT_EQ(params.time_scale, 0.01L);
    EXPECT_EQ(params.display_mode, Auto);
    // With the default delay of 150 this is (500 - 150) / 5 = 70.
    EXPECT_EQ(std::trunc((500 - params.frame_delay_ms) / 5), 70);
    // pi to the full 64-bit significand
    EXPECT_EQ(pi_ld, 4 * std::atan(1.0L));
    EXPECT_EQ(90.0L * pi_ld / 180.0L, pi_ld / 2);
    EXPECT_EQ(-360.0L * pi_ld / 180.0L, -2 * pi_ld);
}

TEST(Spine, StartsOnLightGreyTextScreen) {
    RunResult r = run_program("shot:first");
    ASSERT_EQ(r.end, RunResult::ScriptEnded) << r.crash;
    const ScreenShot& s = r.shot("first");
    EXPECT_FALSE(s.graphics);
    EXPECT_EQ(s.bg(1, 1), 7);
    EXPECT_EQ(s.bg(80, 24), 7);
}
