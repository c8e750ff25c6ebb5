/*
 * Swaps the process's SIGINT action, saving the old one and a flag that says whether there is one
 * to restore.
 */
#include "console/posix/break_signal.h"

#include <signal.h>

namespace console::posix {

namespace {

struct sigaction previous_sigint {};
bool taken = false;

}  // namespace

bool take_break_signal(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    taken = sigaction(SIGINT, &action, &previous_sigint) == 0;
    return taken;
}

void give_back_break_signal() {
    if (taken) sigaction(SIGINT, &previous_sigint, nullptr);
    // Cleared so that a repeated call leaves alone any SIGINT action installed since.
    taken = false;
}

}  // namespace console::posix
