#include <cstdint>

#include "params/params.h"
#include "platform/console.h"
#include "platform/host.h"
#include "shell/shell.h"

MenuState menu;
uint8_t last_key;
uint16_t saved_text_mode;
uint8_t about_at_start;
uint8_t exit_declined;
uint8_t graphics_failed;

void end_program(int status) { host_exit(status); }

void program_main() {
    set_default_parameters();
    about_at_start = 1;
    saved_text_mode = static_cast<uint16_t>(console_mode());
    text_mode(3);
    text_background(7);
    text_color(7);
    clear_screen();
    for (;;) last_key = static_cast<uint8_t>(read_key());
}
