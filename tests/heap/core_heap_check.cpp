// Counts the heap allocations the program's core makes in a whole run:
// the about box, the three dialogs with their helps, a visualization with
// its help window, view change and speed keys, the menu help and the exit.
//
// The run is driven by a host written here rather than the headless one:
// its keys, clock and tones live in fixed arrays, so it allocates nothing
// itself and every allocation counted comes from the core. Global operator
// new is replaced to count; counting is on from program_main() until the
// host ends the run, and the figure must be 0.
#include <cstdio>
#include <cstdlib>
#include <new>

#include "access/announcer.h"
#include "access/screen_model.h"
#include "machine/console.h"
#include "machine/graphics.h"
#include "machine/host.h"
#include "machine/key_queue.h"

[[noreturn]] void program_main();

namespace {

bool counting = false;
long allocations = 0;

void* counted_allocation(std::size_t n) {
    if (counting) ++allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}

// One key code and how long after the previous key it is pressed.
struct ScriptKey {
    int code;
    long after_ms;
};

constexpr int X = 0;  // the 0 before the scan code of an extended key
constexpr ScriptKey script[] = {
    {key::esc, 0},                                                      // leaves the about box
    {key::enter, 0},                                                    // "Alterar Valores"
    {X, 0},          {key::f1, 0},   {key::space, 0},                   // amplitude help
    {key::tab, 0},   {'5', 0},       {key::enter, 0},                   // an entry
    {key::esc, 0},   {X, 0},         {key::down, 0},  {key::enter, 0},  // "Opções" of "Dados"
    {X, 0},          {key::f1, 0},   {key::space, 0}, {key::esc, 0},   {X, 0},
    {key::right, 0}, {X, 0},         {key::down, 0},  {key::enter, 0},                   // "Opções" of "Gráficos"
    {key::esc, 0},   {X, 0},         {key::right, 0}, {key::enter, 0}, {key::space, 0},  // "Sobre..."
    {X, 0},          {key::f1, 0},   {key::space, 0},                                    // the menu help
    {X, 0},          {key::left, 0}, {X, 0},          {key::home, 0},  {key::enter, 0},  // "Visualizar"
    {key::enter, 0}, {X, 2000},      {key::f1, 0},    {key::esc, 0},                     // the help window
    {'+', 500},                                                                          // faster
    {key::esc, 600}, {key::esc, 0},  {key::enter, 0},                                    // "ENCERRAR ?" yes
};
constexpr int script_length = sizeof script / sizeof script[0];

int next_key = 0;
uint64_t now_ms = 0;
uint64_t key_due_ms = 0;  // when script[next_key] is pressed

[[noreturn]] void finish(const char* how) {
    counting = false;
    std::printf("%s after %d of %d keys at %llu ms: %ld heap allocations in the core\n", how, next_key, script_length,
                static_cast<unsigned long long>(now_ms), allocations);
    std::exit(next_key == script_length && allocations == 0 ? 0 : 1);
}

}  // namespace

void* operator new(std::size_t n) { return counted_allocation(n); }
void* operator new[](std::size_t n) { return counted_allocation(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {
// The script's next key into the key queue, once it is due.
void hand_over_next_key() {
    if (now_ms < key_due_ms) now_ms = key_due_ms;
    key_queue_push(static_cast<uint8_t>(script[next_key++].code));
    if (next_key < script_length) key_due_ms = now_ms + static_cast<uint64_t>(script[next_key].after_ms);
}
}  // namespace

void host_wait_key() {
    announce_screen();
    if (!key_queue_empty()) return;
    if (next_key == script_length) finish("script used up");
    hand_over_next_key();
}

// A program that polls without waiting would spin here: every poll moves
// the clock on a little, so a wrong script ends at the time limit.
void host_poll_keys() {
    host_delay_ms(1);
    if (key_queue_empty() && next_key < script_length && now_ms >= key_due_ms) hand_over_next_key();
}
void host_delay_ms(long ms) {
    now_ms += static_cast<uint64_t>(ms);
    if (now_ms > 600000) finish("stopped, the clock ran out");
}
void host_sound(int) {}
void host_no_sound() {}
bool host_graphics_available() { return true; }
void host_mode_changed() {}
void host_count_instant() {}
void host_announce(const char*, bool) {}
void host_exit(int) { finish("program ended"); }

int main() {
    console_reset();
    model_reset();
    announcer_reset();
    graphics = GraphicsState{};
    key_due_ms = static_cast<uint64_t>(script[0].after_ms);
    counting = true;
    program_main();
}
