// A piece of a test run in a child process of its own, so that a crash, a
// hang or the program's own end stops the child and not the test: what the
// child wrote to its pipe comes back with how it ended.
#pragma once
#include <csignal>
#include <cstddef>
#include <functional>
#include <string>

struct ChildEnd {
    bool started = false;  // the pipe and the fork worked
    int status = 0;        // as waitpid gives it
    std::string output;    // every byte the child wrote to its pipe

    bool killed_by(int signal) const;
    // Empty when the child exited with status 0; else how it ended ("killed
    // by signal Alarm clock", "ended with status 3", "no child: fork failed").
    std::string fault() const;
};

// Runs body in a child process, with the write end of the pipe as its
// argument and alarm_seconds of real time before SIGALRM ends it; the child
// exits with status 0 when body returns.
ChildEnd run_in_child(unsigned alarm_seconds, const std::function<void(int out_fd)>& body);

// Writes all n bytes to fd; false when the pipe took fewer.
bool write_all(int fd, const void* bytes, size_t n);
// Reads exactly n bytes from fd; false when it ended first.
bool read_all(int fd, void* bytes, size_t n);
