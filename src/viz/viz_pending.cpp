// Drawing operations of the run still being built.
#include "viz/viz_internal.h"

void format_value(long double, unsigned, unsigned, int) {}
