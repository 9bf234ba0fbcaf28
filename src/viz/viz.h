// The visualization on the graphics screen.
#pragma once
#include <cstdint>

// 1 when start_graphics could not open the graphics screen.
extern uint8_t graphics_failed;

void start_graphics();
void run_visualization();
