// Pictures of the screen as PNG files: the colour indexes they are given,
// with the 16 colours as the palette, 4 bits a pixel. Ctrl+S in the window
// and the replay tool's shots both write through this, with libpng.
#pragma once
#include <cstddef>
#include <cstdint>

// Where the bytes go; false on a failed write (errno set).
using PngSink = bool (*)(const char* data, size_t length, void* context);

constexpr int png_max_width = 640;

// Writes width x height colour indexes (0-15, one byte each, rows top to
// bottom, width at most png_max_width) as a palette PNG; false when a
// write or the encoder failed.
bool write_png(const uint8_t* indexes, int width, int height, PngSink sink, void* context);
