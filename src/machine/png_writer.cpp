/*
 * Encodes colour indexes as a 4-bit palette PNG through libpng, handing the bytes to the caller's
 * sink. A failed sink or encoder call ends in fail, which jumps back to the setjmp in write_png,
 * where everything is freed and false returned.
 */
#include "machine/png_writer.h"

#include <png.h>

#include "machine/render.h"

namespace {

struct Sink {
    PngSink write;
    void* context;
};

void write_bytes(png_structp png, png_bytep data, size_t length) {
    const Sink* sink = static_cast<const Sink*>(png_get_io_ptr(png));
    // png_error does not return, so a refused write abandons the rest of the picture.
    if (!sink->write(reinterpret_cast<const char*>(data), length, sink->context)) png_error(png, "write");
}

void flush_nothing(png_structp) {}

// The encoder's own words stay off stderr: the caller says what failed.
void no_warning(png_structp, png_const_charp) {}
// libpng requires that its error handler never return; the 1 makes setjmp report a failure.
[[noreturn]] void fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }

}  // namespace

bool write_png(const uint8_t* indexes, int width, int height, PngSink write, void* context) {
    if (width <= 0 || width > png_max_width || height <= 0) return false;
    Sink sink{write, context};
    // Two pixels share a byte, rounded up for an odd width; the width check above keeps a row
    // within this buffer.
    png_byte row[(png_max_width + 1) / 2];
    png_color palette[16];
    for (int i = 0; i < 16; ++i)
        palette[i] = {static_cast<png_byte>(palette_argb[i] >> 16), static_cast<png_byte>(palette_argb[i] >> 8),
                      static_cast<png_byte>(palette_argb[i])};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, fail, no_warning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    // only png and info live across the jump, and neither changes after it is set
    if (!info || setjmp(png_jmpbuf(png))) {
        // Bytes already given to the sink are not taken back, so the caller may be left with part
        // of a picture.
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &sink, write_bytes, flush_nothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 4,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, palette, 16);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        const uint8_t* p = indexes + static_cast<size_t>(y) * width;
        // The left pixel takes the high half: indexes 3 and 10 make 0x3A. With an odd width the
        // last low half is 0.
        for (int x = 0; x < width; x += 2)
            row[x / 2] = static_cast<png_byte>((p[x] & 0x0F) << 4 | (x + 1 < width ? p[x + 1] & 0x0F : 0));
        png_write_row(png, row);
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}
