// The program's own part of showing a screen: cells or colour indexes into
// pixels, the 4:3 frame, and its hand-over to an SDL window surface as the
// desktop host does it (X server's share not counted: see the CPU column).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "hosts/headless/headless.h"
#include "machine/console.h"
#include "machine/graphics.h"
#include "machine/render.h"

namespace {

// A text screen with every cell in use, in many colours.
void fill_text_screen() {
    headless_reset({});
    for (int r = 0; r < console_rows; ++r)
        for (int c = 0; c < console_cols; ++c)
            console.cells[r][c] = {static_cast<uint8_t>(32 + (r * console_cols + c) % 224),
                                   static_cast<uint8_t>((r * 7 + c) & 0x7F)};
    graphics.active = false;
}

// A graphics screen of stripes in all 16 colours.
void fill_graphics_screen() {
    headless_reset({});
    init_graphics();
    for (int y = 0; y < graphics_height; ++y)
        for (int x = 0; x < graphics_width; ++x) graphics.pixels[y][x] = static_cast<uint8_t>((x / 7 + y / 5) & 15);
}

void BM_RenderTextScreen(benchmark::State& state) {
    fill_text_screen();
    std::vector<uint32_t> out(static_cast<size_t>(text_pixel_width) * text_pixel_height);
    for (auto _ : state) {
        render_text_screen(out.data(), true);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RenderTextScreen)->Unit(benchmark::kMicrosecond);

void BM_RenderFrame(benchmark::State& state) {
    const bool text = state.range(0) == 0;
    text ? fill_text_screen() : fill_graphics_screen();
    std::vector<uint32_t> out(static_cast<size_t>(frame_width) * frame_height);
    for (auto _ : state) {
        render_frame(out.data(), text);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetLabel(text ? "text screen stretched to 4:3" : "graphics screen");
}
BENCHMARK(BM_RenderFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Window pixels at 2x, as the default window has them.
void BM_ScaleFrame(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    fill_graphics_screen();
    std::vector<uint32_t> frame(static_cast<size_t>(frame_width) * frame_height);
    render_frame(frame.data(), false);
    static FrameLayout layout;
    layout_frame(layout, w, h);
    std::vector<uint32_t> window(static_cast<size_t>(w) * h);
    int row0 = 0, rows = 0;
    for (auto _ : state) {
        scale_frame_rows(layout, frame.data(), 0, frame_height - 1, window.data(), w * 4, &row0, &rows);
        benchmark::DoNotOptimize(window.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ScaleFrame)->Args({1280, 960})->Args({1920, 1080})->Unit(benchmark::kMicrosecond);

// One whole present of the desktop host into a real SDL window surface:
// render, find the changed rows, scale them, hand them over. Uses the
// display in DISPLAY (Xvfb for the figures), else SDL's offscreen driver.
// Arg 0: every row changed (a new screen); 1: a cursor blink (two scan lines).
void BM_PresentFrame(benchmark::State& state) {
    const bool blink = state.range(0) == 1;
    const bool graphics_screen = state.range(1) == 1;
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (!std::getenv("DISPLAY")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("no SDL video driver");
        return;
    }
    SDL_Window* window = SDL_CreateWindow("quirto bench", 0, 0, 2 * frame_width, 2 * frame_height, 0);
    SDL_Surface* surf = window ? SDL_GetWindowSurface(window) : nullptr;
    if (!surf || surf->format->BytesPerPixel != 4) {
        state.SkipWithError("no 32-bit window surface");
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return;
    }
    graphics_screen ? fill_graphics_screen() : fill_text_screen();
    console.cursor_col = 40;
    console.cursor_row = 12;
    static uint32_t frame[frame_width * frame_height], shown[frame_width * frame_height];
    static uint8_t shown_indexes[graphics_height][graphics_width];
    static FrameLayout layout;
    layout_frame(layout, surf->w, surf->h);
    bool cursor = false;
    for (auto _ : state) {
        // as the desktop host's present: the graphics screen is diffed on its
        // colour indexes and scaled from them, the text screen is rendered
        // into the 4:3 frame, diffed and scaled from it
        if (blink)
            cursor = !cursor;
        else
            graphics_screen ? (void)(graphics.pixels[0][0] ^= 1) : (void)(console.cells[0][0].ch ^= 1);
        int first = 0, last = frame_height - 1;
        if (graphics_screen) {
            if (blink)
                while (first <= last && std::memcmp(graphics.pixels[first], shown_indexes[first], graphics_width) == 0)
                    ++first;
            if (first > last) continue;
            std::memcpy(shown_indexes[first], graphics.pixels[first], sizeof shown_indexes[0] * (last - first + 1));
        } else {
            render_frame(frame, cursor);
            if (blink) {
                while (first <= last && std::memcmp(frame + first * frame_width, shown + first * frame_width,
                                                    sizeof frame[0] * frame_width) == 0)
                    ++first;
                while (last >= first && std::memcmp(frame + last * frame_width, shown + last * frame_width,
                                                    sizeof frame[0] * frame_width) == 0)
                    --last;
            }
            if (first > last) continue;
            std::memcpy(shown + first * frame_width, frame + first * frame_width,
                        sizeof frame[0] * frame_width * static_cast<size_t>(last - first + 1));
        }
        int row0 = 0, rows = 0;
        auto* out = static_cast<uint32_t*>(surf->pixels);
        if (graphics_screen)
            scale_graphics_rows(layout, first, last, out, surf->pitch, &row0, &rows);
        else
            scale_frame_rows(layout, shown, first, last, out, surf->pitch, &row0, &rows);
        const SDL_Rect rect{layout.x0, row0, layout.w, rows};
        SDL_UpdateWindowSurfaceRects(window, &rect, 1);
    }
    state.SetLabel(std::string(SDL_GetCurrentVideoDriver()) + (graphics_screen ? " graphics" : " text") +
                   (blink ? " cursor blink" : " whole frame"));
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(BM_PresentFrame)
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime();

}  // namespace
