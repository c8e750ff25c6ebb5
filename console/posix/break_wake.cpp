#include "console/posix/break_wake.h"

#include "console/posix/self_pipe.h"

namespace console::posix {

namespace {

SelfPipe break_pipe{};

}  // namespace

// Without the pipe a break still counts; only a wait for a file cannot see it.
void open_break_wake() {
    static_cast<void>(open_self_pipe(break_pipe));
}

void close_break_wake() {
    close_self_pipe(break_pipe);
}

void wake_for_break() {
    wake_self_pipe(break_pipe);
}

int break_wake_descriptor() {
    return self_pipe_descriptor(break_pipe);
}

void drain_break_wake() {
    drain_self_pipe(break_pipe);
}

}  // namespace console::posix
