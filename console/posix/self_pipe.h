// A pipe the program writes to itself, so that a signal handler can end a
// poll: the handler writes a byte, and the poll finds the other end readable.
#pragma once

namespace console::posix {

// Both ends; -1 while closed.
struct SelfPipe {
    int read_end = -1;
    int write_end = -1;
};

// Opens both ends, non-blocking and closed on exec. True when the pipe is
// open, also when it already was; false, with both ends closed, when the
// system refuses.
[[nodiscard]] bool open_self_pipe(SelfPipe& ends);

// Closes both ends; a closed pipe stays closed.
void close_self_pipe(SelfPipe& ends);

// Makes the read end readable; nothing while closed, and nothing more when
// the pipe is full (it is readable then already). Async-signal-safe, and
// errno is left as it was.
void wake_self_pipe(const SelfPipe& ends);

// Reads away what the wakes left, so that the next poll waits again.
void drain_self_pipe(const SelfPipe& ends);

// The end to poll for POLLIN; -1 while closed.
int self_pipe_descriptor(const SelfPipe& ends);

}  // namespace console::posix
