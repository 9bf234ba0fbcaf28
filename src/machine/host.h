// What a host realises for the program: keys, time, tones, presentation and
// the end of the program. One source file per host implements these; the
// host is chosen when an executable is linked. Only the machine's facades
// (console, graphics) and the announcer call them: the program never sees
// a host. Declared here, below the hosts, so that the machine calls down
// into an interface and never up into a host.
#pragma once

// Returns once a key code waits in the key queue, which the console then
// reads. Says what the screen now says (announce_screen) and presents it
// before it blocks.
void host_wait_key();
// Takes in what was typed meanwhile, into the key queue, without blocking.
void host_poll_keys();
// Waits ms milliseconds (a virtual clock in the headless host).
void host_delay_ms(long ms);
void host_sound(int hz);
void host_no_sound();
// Whether the graphics screen can be opened.
bool host_graphics_available();
// Called when the screen changed mode (text <-> graphics).
void host_mode_changed();
// Called once per instant the visualization shows; counted for the
// frame-rate figures (QUIRTO_STATS=1 in the desktop host).
void host_count_instant();
// What the screen now says (UTF-8, Portuguese), when the program is about
// to wait for a key; assertive for an error or a notice.
void host_announce(const char* utf8, bool assertive);
// Ends the program with the given exit status.
[[noreturn]] void host_exit(int status);
