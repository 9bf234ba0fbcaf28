// The control of wrong_include_test: the same file with the machine's own
// header alone compiles, so that the planted one fails for its include.
#include "machine/console.h"

int planted_right_include() { return console.mode; }
