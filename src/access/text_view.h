// The screen as text, for the page's large text view.
#pragma once

// The text screen as lines of UTF-8 text, box drawing and shading left
// out, runs of blanks made one, empty rows skipped; on the graphics screen
// the model described line by line. Lines end with '\n'.
int screen_text_lines(char* out, int capacity);
