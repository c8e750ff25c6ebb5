// Preloaded into a program: the system refuses it a handler for SIGINT, as
// it refuses a signal it does not know. Every other sigaction goes through.
#include <dlfcn.h>
#include <errno.h>
#include <signal.h>

extern "C" int sigaction(int number, const struct sigaction* action, struct sigaction* previous) {
    using Real = int (*)(int, const struct sigaction*, struct sigaction*);
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "sigaction"));
    if (number == SIGINT && action != nullptr && action->sa_handler != SIG_DFL &&
        action->sa_handler != SIG_IGN) {
        errno = EINVAL;
        return -1;
    }
    return real(number, action, previous);
}
