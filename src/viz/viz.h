// The visualization on the graphics screen.
#pragma once

void start_graphics();
void run_visualization();
