// The one PNG writer: the colour indexes it is given come back, through
// libpng's own reader, as the 16 colours at every pixel (an odd width's
// last half byte too), and a failed write is a failure, with nothing said.
#include <gtest/gtest.h>
#include <png.h>

#include <cerrno>
#include <string>
#include <vector>

#include "machine/png_writer.h"
#include "machine/render.h"

namespace {

struct Memory {
    std::string bytes;
    size_t fail_after = static_cast<size_t>(-1);  // bytes taken before a write fails
};

bool to_memory(const char* data, size_t length, void* context) {
    Memory& m = *static_cast<Memory*>(context);
    if (m.bytes.size() + length > m.fail_after) {
        errno = ENOSPC;
        return false;
    }
    m.bytes.append(data, length);
    return true;
}

TEST(PngWriter, TheIndexesComeBackAsTheirColours) {
    const struct { int width, height; } sizes[] = {{640, 480}, {640, 400}, {7, 3}, {1, 1}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        std::vector<uint8_t> indexes(static_cast<size_t>(size.width) * size.height);
        for (size_t i = 0; i < indexes.size(); ++i) indexes[i] = static_cast<uint8_t>((i * 7 + i / size.width) % 16);
        Memory m;
        ASSERT_TRUE(write_png(indexes.data(), size.width, size.height, to_memory, &m));

        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        ASSERT_TRUE(png_image_begin_read_from_memory(&image, m.bytes.data(), m.bytes.size())) << image.message;
        EXPECT_EQ(static_cast<int>(image.width), size.width);
        EXPECT_EQ(static_cast<int>(image.height), size.height);
        EXPECT_TRUE(image.format & PNG_FORMAT_FLAG_COLORMAP);  // a palette, not 24-bit colour
        image.format = PNG_FORMAT_RGB;
        std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
        ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) << image.message;
        for (size_t i = 0; i < indexes.size(); ++i) {
            const uint32_t want = palette_argb[indexes[i]];
            const uint32_t got = 0xFF000000u | rgb[3 * i] << 16 | rgb[3 * i + 1] << 8 | rgb[3 * i + 2];
            ASSERT_EQ(got, want) << "pixel " << i % size.width << ", " << i / size.width;
        }
    }
}

TEST(PngWriter, AFailedWriteFailsQuietly) {
    std::vector<uint8_t> indexes(640 * 480);
    for (size_t i = 0; i < indexes.size(); ++i) indexes[i] = static_cast<uint8_t>((i * 7 + i / 640) % 16);
    Memory whole;
    ASSERT_TRUE(write_png(indexes.data(), 640, 480, to_memory, &whole));
    // in the header, in the first row, half way through the pixels, at the end
    for (size_t fail_after : {size_t{0}, size_t{40}, whole.bytes.size() / 2, whole.bytes.size() - 1}) {
        SCOPED_TRACE(fail_after);
        Memory m;
        m.fail_after = fail_after;
        testing::internal::CaptureStderr();
        errno = 0;
        EXPECT_FALSE(write_png(indexes.data(), 640, 480, to_memory, &m));
        EXPECT_EQ(errno, ENOSPC);  // the writer's own reason reaches the caller
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    }
}

TEST(PngWriter, RefusesSizesItCannotHold) {
    const std::vector<uint8_t> indexes(2 * png_max_width, 0);
    Memory m;
    EXPECT_FALSE(write_png(indexes.data(), png_max_width + 1, 1, to_memory, &m));
    EXPECT_FALSE(write_png(indexes.data(), 0, 1, to_memory, &m));
    EXPECT_FALSE(write_png(indexes.data(), 4, 0, to_memory, &m));
    EXPECT_TRUE(m.bytes.empty());
}

}  // namespace
