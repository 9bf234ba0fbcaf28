// Screenshots of the current screen: PNG, and for the text screen its
// characters and attributes as text.
#pragma once
#include <cstdint>
#include <string>

// Writes NAME.png, and for the text screen NAME.txt and NAME.attr, inside
// the open folder dir_fd. NAME is a plain file name; a symbolic link in its
// place is not followed. Every file is opened before any is written, so a
// name that cannot be made leaves the others as they were. On failure
// returns false with the reason in error.
bool write_screenshot(int dir_fd, const std::string& name, std::string& error);

// The text screen as 25 lines of 80 UTF-8 characters / hex attributes.
std::string text_screen_dump();
std::string attr_screen_dump();
