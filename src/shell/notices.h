// The notices between "Visualizar" and the graphics screen: the list of the
// values out of their range, the corrected time scale and the graphics
// failure. Each waits for one key code: of an extended key the scan code
// is left for the menu that reopens.
#pragma once

// "Erro(s) encontrado(s):" and a line for each value out of its range.
void show_error_list();
// The time scale as correct_time_scale left it.
void show_time_scale_notice();
void show_graphics_failure();

// What was refused of the lesson the program starts with, before its first
// screen; nothing when all of it was taken.
void show_lesson_refusals();
