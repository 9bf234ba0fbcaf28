// Screenshots of the current screen: PNG, and for the text screen its
// characters and attributes as text.
#pragma once
#include <cstdint>
#include <string>

bool write_png(const std::string& path, const uint32_t* argb, int width, int height);

// Writes base.png, and for the text screen base.txt and base.attr.
bool write_screenshot(const std::string& base);

// The text screen as 25 lines of 80 UTF-8 characters / hex attributes.
std::string text_screen_dump();
std::string attr_screen_dump();
