// Planted on purpose, built only by wrong_include_test: the machine layer
// including the screen model of the access layer above it. It must fail to
// compile, since the machine's library sees only the machine's headers.
#include "access/screen_model.h"
#include "machine/console.h"

int planted_wrong_include() { return screen_model.item_count + console.mode; }
