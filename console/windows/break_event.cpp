/*
 * Holds one event handle for the whole process, null until opened, so an early set does nothing.
 */
#include "console/windows/break_event.h"

namespace console::windows {

namespace {

HANDLE break_set = nullptr;

}  // namespace

void open_break_event() {
    // If creation fails the handle stays null, and a later call tries again.
    if (break_set == nullptr) break_set = CreateEventW(nullptr, TRUE, FALSE, nullptr);
}

HANDLE break_event() {
    return break_set;
}

void set_break_event() {
    if (break_set != nullptr) SetEvent(break_set);
}

}  // namespace console::windows
