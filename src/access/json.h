// The screen model as JSON, for the page's large text view.
#pragma once

// Writes the model as one JSON object into out, every text as it is (no
// blanks merged, control characters escaped); its length. Nothing is cut:
// when the whole object does not fit in capacity, out is left empty and
// the answer is -1.
int model_json(char* out, int capacity);
