// Operations whose screens are still being built.
#include "entry/entry.h"
#include "help/help.h"
#include "params/params.h"
#include "viz/viz.h"

// The void operations return at once without effect, and the two bool ones answer true whatever
// the parameters hold.
void edit_motion_values() {}
void edit_time_options() {}
void edit_display_options() {}
bool check_parameters() { return true; }
void show_error_list() {}
bool time_scale_fits() { return true; }
void correct_time_scale() {}
void show_graphics_failure() {}
