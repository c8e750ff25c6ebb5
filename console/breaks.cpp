// The break flag on its own, so that what needs only it (the file services
// of the item load) does not pull in the rest of the services and, through
// them, the back end.
#include <csignal>

#include "console/pc_services.h"
#include "console/services_internal.h"

namespace console {

namespace {

volatile std::sig_atomic_t break_flag = 0;

}  // namespace

namespace detail {

void note_break() {
    break_flag = 1;
}

}  // namespace detail

void begin_break_watch() {
    break_flag = 0;
}

bool break_struck() {
    return break_flag != 0;
}

}  // namespace console
