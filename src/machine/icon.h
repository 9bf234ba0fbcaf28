#pragma once
// The program's icon for the desktop window (assets/icon/quirto-64.png),
// embedded at build time as rows of R, G, B, A bytes.

extern const int window_icon_width;
extern const int window_icon_height;
extern const unsigned char window_icon_rgba[];
