// Opening the graphics screen for a run; the shell tells the student when it
// cannot be opened.
#include "platform/graphics.h"
#include "viz/viz.h"

uint8_t graphics_failed;

void start_graphics() {
    init_graphics();
    if (graph_result() != 0) graphics_failed = 1;
}
