// Writes the program's key codes, by their replay words, and the cursor's
// blink period as JavaScript for the page (web/host.js and web/keys.js read
// Module.quirto_key_words, host.js Module.quirto_blink_ms), so that each is
// written once, in machine/keys.h and hosts/cursor_blink.h. Run by the
// build under Node.js: key_words_js OUT.js
#include <cstdio>

#include "hosts/cursor_blink.h"
#include "machine/keys.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: key_words_js OUT.js\n");
        return 2;
    }
    std::FILE* out = std::fopen(argv[1], "w");
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    std::fprintf(out, "// Made by the build from src/machine/keys.h: the codes of each key word.\n");
    std::fprintf(out, "Module.quirto_key_words = {\n");
    for (const KeyWord& k : key_words) {
        if (k.extended)
            std::fprintf(out, "  '%s': [0, %d],\n", k.word, k.code);
        else
            std::fprintf(out, "  '%s': [%d],\n", k.word, k.code);
    }
    std::fprintf(out, "};\n");
    std::fprintf(out, "// Made from src/hosts/cursor_blink.h: the cursor on, then off, this long each.\n");
    std::fprintf(out, "Module.quirto_blink_ms = %d;\n", static_cast<int>(cursor_blink_half_period_ms));
    return std::fclose(out) == 0 ? 0 : 1;
}
