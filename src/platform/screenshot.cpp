/*
 * Saves the current screen to disk through one entry point, which picks a path by whether graphics
 * are active. A graphics screen is rendered to a pixel buffer and written as a PNG alone. A text
 * screen gives a PNG plus two dumps read straight from the console cells, so characters and
 * attributes can be compared without looking at pixels.
 */
#include "platform/screenshot.h"

#include <png.h>

#include <cstdio>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/cp860.h"
#include "platform/graphics.h"
#include "platform/render.h"

bool write_png(const std::string& path, const uint32_t* argb, int width, int height) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports an error by jumping back to this setjmp, so it must be set before the first
    // call that writes. A failure then closes the file and returns false, leaving a partial file
    // on disk.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(static_cast<size_t>(width) * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint32_t p = argb[y * width + x];
            // The alpha byte is dropped: 0xFF102030 becomes the bytes 10, 20, 30.
            row[static_cast<size_t>(x) * 3] = static_cast<png_byte>(p >> 16);
            row[static_cast<size_t>(x) * 3 + 1] = static_cast<png_byte>(p >> 8);
            row[static_cast<size_t>(x) * 3 + 2] = static_cast<png_byte>(p);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Closing flushes the last buffered bytes, so a full disk may show only here.
    return std::fclose(f) == 0;
}

std::string text_screen_dump() {
    std::string out;
    for (int r = 0; r < console_rows; ++r) {
        std::string line;
        for (int c = 0; c < console_cols; ++c) line += static_cast<char>(console.cells[r][c].ch);
        out += cp860_to_utf8(line);
        out += '\n';
    }
    return out;
}

std::string attr_screen_dump() {
    std::string out;
    char buf[4];
    for (int r = 0; r < console_rows; ++r) {
        for (int c = 0; c < console_cols; ++c) {
            // No separator between cells: attributes 0x07 and 0x1f give "071f".
            std::snprintf(buf, sizeof buf, "%02x", console.cells[r][c].attr);
            out += buf;
        }
        out += '\n';
    }
    // The last line holds the column before the row, such as "cursor 5 3".
    std::snprintf(buf, sizeof buf, "%d", console.cursor_col);
    out += std::string("cursor ") + buf + " ";
    std::snprintf(buf, sizeof buf, "%d", console.cursor_row);
    out += std::string(buf) + "\n";
    return out;
}

namespace {
bool write_file(const std::string& path, std::string_view text) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // fclose stands first so that the file is closed even after a short write.
    return std::fclose(f) == 0 && ok;
}
}  // namespace

bool write_screenshot(const std::string& base) {
    if (graphics.active) {
        std::vector<uint32_t> px(static_cast<size_t>(graphics_width) * graphics_height);
        render_graphics_screen(px.data());
        return write_png(base + ".png", px.data(), graphics_width, graphics_height);
    }
    std::vector<uint32_t> px(static_cast<size_t>(text_pixel_width) * text_pixel_height);
    render_text_screen(px.data(), false);
    bool ok = write_png(base + ".png", px.data(), text_pixel_width, text_pixel_height);
    // The write comes before "&& ok", so a failed PNG doesn't keep the dumps from being written.
    ok = write_file(base + ".txt", text_screen_dump()) && ok;
    return write_file(base + ".attr", attr_screen_dump()) && ok;
}
