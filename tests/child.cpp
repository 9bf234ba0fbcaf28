// Guards the tests against the program's own end and its faults: a piece of
// a test runs in a forked child under an alarm, so that a crash, a hang or
// an exit ends the child, and the test reads how it ended and what it wrote.
#include "child.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

bool ChildEnd::killed_by(int signal) const { return started && WIFSIGNALED(status) && WTERMSIG(status) == signal; }

std::string ChildEnd::fault() const {
    if (!started) return "no child: " + output;
    if (WIFSIGNALED(status)) return std::string("killed by signal ") + strsignal(WTERMSIG(status));
    if (WEXITSTATUS(status) != 0) return "ended with status " + std::to_string(WEXITSTATUS(status));
    return {};
}

ChildEnd run_in_child(unsigned alarm_seconds, const std::function<void(int out_fd)>& body) {
    ChildEnd end;
    int fds[2];
    if (::pipe(fds) != 0) {
        end.output = "pipe failed";
        return end;
    }
    std::fflush(nullptr);  // nothing buffered is written twice
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        end.output = "fork failed";
        return end;
    }
    if (pid == 0) {
        ::close(fds[0]);
        alarm(alarm_seconds);
        body(fds[1]);
        // _exit skips the exit handlers and stdio buffers copied from the parent.
        _exit(0);
    }
    ::close(fds[1]);
    end.started = true;
    char chunk[65536];
    // Drains the pipe before waitpid: a child with more output than the pipe holds blocks in write
    // and would not end.
    for (ssize_t n; (n = ::read(fds[0], chunk, sizeof chunk)) > 0;) end.output.append(chunk, static_cast<size_t>(n));
    ::close(fds[0]);
    ::waitpid(pid, &end.status, 0);
    return end;
}

bool write_all(int fd, const void* bytes, size_t n) {
    const char* c = static_cast<const char*>(bytes);
    while (n > 0) {
        const ssize_t w = ::write(fd, c, n);
        if (w <= 0) return false;
        c += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

bool read_all(int fd, void* bytes, size_t n) {
    char* c = static_cast<char*>(bytes);
    while (n > 0) {
        const ssize_t r = ::read(fd, c, n);
        if (r <= 0) return false;
        c += r;
        n -= static_cast<size_t>(r);
    }
    return true;
}
