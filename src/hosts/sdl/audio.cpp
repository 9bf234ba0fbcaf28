// The tone: a square wave from SDL's audio callback, the device opened on
// the first tone.
#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>

#include "hosts/sdl/sdl_host.h"
#include "machine/host.h"

namespace sdl {

namespace {

Tone& tone = host.tone;

void audio_callback(void*, Uint8* stream, int len) {
    int16_t* out = reinterpret_cast<int16_t*>(stream);
    const int n = len / static_cast<int>(sizeof(int16_t));
    const int hz = tone.hz.load(std::memory_order_relaxed);
    if (hz <= 0) {
        std::memset(stream, 0, static_cast<size_t>(len));
        tone.phase = 0;
        return;
    }
    const double step = static_cast<double>(hz) / tone.rate;
    for (int i = 0; i < n; ++i) {
        out[i] = tone.phase < 0.5 ? 6000 : -6000;
        tone.phase += step;
        if (tone.phase >= 1.0) tone.phase -= 1.0;
    }
}

// Runs f with stderr sent to /dev/null: the sound libraries report every
// missing card there, and a machine without one is an ordinary case.
template <typename F>
void quietly(F f) {
    std::fflush(stderr);
    const int saved = dup(2);
    const int null_fd = open("/dev/null", O_WRONLY);
    if (saved < 0 || null_fd < 0) {
        if (saved >= 0) close(saved);
        if (null_fd >= 0) close(null_fd);
        f();
        return;
    }
    dup2(null_fd, 2);
    close(null_fd);
    f();
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
}

// Without a device that opens, tones are silent; delays keep their length.
void open_audio() {
    bool ok = false;
    quietly([&] { ok = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0; });
    if (!ok) return;
    SDL_AudioSpec want{}, have{};
    want.freq = 48000;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 256;  // ~5 ms a buffer keeps the tone's latency well under 20 ms
    want.callback = audio_callback;
    quietly([&] { tone.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE); });
    if (tone.device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    tone.rate = have.freq;
    SDL_PauseAudioDevice(tone.device, 0);
}

}  // namespace

void close_audio() {
    if (tone.device) SDL_CloseAudioDevice(tone.device);
}

}  // namespace sdl

using namespace sdl;

void host_sound(int hz) {
    if (!tone.tried) {
        // opened on first use, after the first frame, so start-up never waits for it
        tone.tried = true;
        if (!host.presented_once) present();
        open_audio();
    }
    if (tone.device) tone.hz.store(hz > 0 ? hz : 0, std::memory_order_relaxed);
}

void host_no_sound() {
    if (tone.device) tone.hz.store(0, std::memory_order_relaxed);
}
