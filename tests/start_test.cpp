// What a fresh start finds: the default parameters and the first screen, a
// text screen in light grey.
#include <gtest/gtest.h>

#include "harness.h"
#include "params/params.h"

TEST(FreshStart, DefaultParameters) {
    params = default_parameters();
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
}

TEST(FreshStart, FirstScreenIsLightGreyText) {
    RunResult r = run_program("shot:first");
    ASSERT_EQ(r.end, RunResult::ScriptEnded) << r.crash;
    const ScreenShot& s = r.shot("first");
    EXPECT_FALSE(s.graphics);
    EXPECT_EQ(s.bg(1, 1), 7);
    EXPECT_EQ(s.bg(80, 24), 7);
}
