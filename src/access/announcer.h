// Announcements: what changed on the screen since the last one, in
// Portuguese, with the units spelled out. Composed when the program waits
// for a key and handed to the host (host_announce); assertive for an error
// or a notice. Fixed-size records, no heap.
#pragma once
#include <cstdint>
#include <string_view>

constexpr int announcement_capacity = 1024;
struct Announcement {
    char text[announcement_capacity];
    bool assertive;
    uint32_t serial;  // counts the announcements made
};
extern Announcement last_announcement;

// Forgets what was said: the next announcement says the whole screen of
// the model as it now is (reset the model first for a fresh start).
void announcer_reset();

// Composes the announcement of what changed; true, with the text in
// last_announcement, when there is something to say.
bool model_settle();
// Says what changed on the screen through the host. A host does it before
// each wait for a key; a screen that waits by polling key_pressed calls it
// first.
void announce_screen();

// The whole screen as it is said when it opens.
int model_screen_text(char* out, int capacity);
// The results and the view as one sentence ("Tempo 0,01000 segundos,
// Posição ..."); empty outside a run.
int model_results_text(char* out, int capacity);
// A graph described: what it plots, its ranges and its current value.
int model_graph_text(int index, char* out, int capacity);
// A unit as a screen reader should say it ("N/m": "newtons por metro").
std::string_view spoken_unit(std::string_view unit);
