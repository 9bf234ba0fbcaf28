// Writes the program's key codes, by their replay words, as JavaScript for
// the page (web/host.js and web/keys.js read Module.quirto_key_words), so
// that the codes are written once, in platform/keys.h. Run by the build
// under Node.js: key_words_js OUT.js
#include <cstdio>

#include "platform/keys.h"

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
    std::fprintf(out, "// Made by the build from src/platform/keys.h: the codes of each key word.\n");
    std::fprintf(out, "Module.quirto_key_words = {\n");
    for (const KeyWord& k : key_words) {
        if (k.extended)
            std::fprintf(out, "  '%s': [0, %d],\n", k.word, k.code);
        else
            std::fprintf(out, "  '%s': [%d],\n", k.word, k.code);
    }
    std::fprintf(out, "};\n");
    return std::fclose(out) == 0 ? 0 : 1;
}
