// The break flag, set from the host's break handlers.
#include "console/emulated_pc/breaks.h"

#include <csignal>

#include "console/contract/pc_services.h"

namespace console {

namespace {

volatile std::sig_atomic_t break_flag = 0;

}  // namespace

void note_break() {
    break_flag = 1;
}

void begin_break_watch() {
    break_flag = 0;
}

bool break_struck() {
    return break_flag != 0;
}

}  // namespace console
