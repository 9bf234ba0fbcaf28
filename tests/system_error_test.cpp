// System errors as the user reads them: in Portuguese, whatever the C
// library's locale says.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "machine/system_error.h"

TEST(SystemError, EachErrorIsSaidInPortuguese) {
    struct Case {
        int error;
        const char* text;
    };
    const Case cases[] = {
        {ENOENT, "o arquivo ou a pasta não existe"},
        {EACCES, "sem permissão de acesso"},
        {ENOSPC, "não há espaço no disco"},
        {EROFS, "o disco só permite leitura"},
        {ENOTDIR, "um dos nomes do caminho não é uma pasta"},
        {EISDIR, "é uma pasta, não um arquivo"},
        {EFBIG, "o arquivo ficou grande demais"},
        {0x7fff, "erro do sistema"},
    };
    for (const Case& c : cases) EXPECT_STREQ(system_error_text(c.error), c.text) << c.error;
    // none is the C library's own (English, where no Portuguese is installed)
    for (int e = 1; e < 134; ++e) EXPECT_NE(std::string(system_error_text(e)), std::strerror(e)) << e;
}
