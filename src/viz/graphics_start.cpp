// Opening the graphics screen for a run; the shell tells the student when it
// cannot be opened.
#include "machine/graphics.h"
#include "viz/viz.h"

bool start_graphics() {
    init_graphics();
    return graph_result() == 0;
}
