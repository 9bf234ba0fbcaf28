// Writes the program's key codes, by their replay words, and the cursor's
// blink period as a JavaScript module for the page (key_words.js, imported
// by web/host.js and web/keys.js), so that each is written once, in
// machine/keys.h and hosts/cursor_blink.h. Run by the browser build
// under Node.js, and built natively for the page's tests: key_words_js OUT.js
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
    std::fprintf(out, "export const key_words = Object.freeze({\n");
    for (const KeyWord& k : key_words) {
        if (k.extended)
            std::fprintf(out, "  '%s': [0, %d],\n", k.word, k.code);
        else
            std::fprintf(out, "  '%s': [%d],\n", k.word, k.code);
    }
    std::fprintf(out, "});\n");
    std::fprintf(out, "// Made from src/hosts/cursor_blink.h: the cursor on, then off, this long each.\n");
    std::fprintf(out, "export const blink_ms = %d;\n", static_cast<int>(cursor_blink_half_period_ms));
    return std::fclose(out) == 0 ? 0 : 1;
}
