// Data entry: the three dialogs that edit the parameters.
#pragma once

void edit_motion_values();
void edit_time_options();
void edit_display_options();
