/*
 * Reads a whole lesson file into a stack buffer and passes its text to read_lesson, turning UTF-16
 * into UTF-8 on the way. Two kinds of failure are kept apart: a system error leaves its cause in
 * errno, while a refusal puts its reason in the lesson's report. The old lesson is cleared first,
 * so it is gone even when the file cannot be opened.
 */
#include "app/lesson_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "entry/lesson.h"

bool read_lesson_file(const char* path) {
    clear_lesson();
    // one byte more than a lesson may hold tells a larger file
    char text[lesson_file_limit + 1];
    // O_NONBLOCK: opening a FIFO with no writer would wait for one
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        // Closing may change errno, and the caller needs the cause of the first failure.
        const int saved = errno;
        ::close(fd);
        errno = saved;
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        refuse_lesson(S_ISDIR(st.st_mode) ? "é uma pasta, não um arquivo" : "não é um arquivo comum");
        return false;
    }
    size_t length = 0;
    // One read may bring less than asked, so it goes on until the file ends or the buffer is full.
    while (length < sizeof text) {
        const ssize_t got = ::read(fd, text + length, sizeof text - length);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            const int saved = errno;
            ::close(fd);
            errno = saved;
            return false;
        }
        if (got == 0) break;
        length += static_cast<size_t>(got);
    }
    ::close(fd);
    // From here a failure is a refusal, so no earlier system error may pass for its cause.
    errno = 0;
    if (utf16_lesson(text, length)) {
        char utf8[lesson_file_limit + 1];
        size_t written = 0;
        if (!utf16_lesson_to_utf8(text, length, utf8, sizeof utf8, written)) {
            refuse_lesson("o arquivo não é texto UTF-16 válido");
            return false;
        }
        return read_lesson(utf8, written, LessonSource::File);
    }
    return read_lesson(text, length, LessonSource::File);
}
