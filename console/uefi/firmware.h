// The firmware as the entry found it, for the host and the file services:
// its tables, the console and keyboard, and whether the console has the
// 80x25 mode the game needs.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/uefi/uefi.h"

namespace console::uefi {

struct Firmware {
    efi::Handle image = nullptr;
    efi::SystemTable* system = nullptr;
    efi::BootServices* boot = nullptr;
    efi::TextOutput* screen = nullptr;
    efi::TextInputEx* keyboard = nullptr;  // nullptr: only the plain protocol
    bool has_80x25 = false;
};

extern Firmware firmware;

// Writes text on the console at its cursor, CP437 byte for byte; a lone
// "\n" goes out as CR LF, as UEFI's console needs.
void write_console(std::string_view text);

// The game has left the screen blank with the cursor at its top: the end
// line goes there, with no line end before it.
void note_screen_left_clear();

// The time of day at start, then the timer event that carries it on.
void start_clock();

// Milliseconds since midnight now.
std::uint32_t now_ms();

// Waits for a key or until the relative timer ends (timeout_ms -1: for a
// key alone), with the processor resting in WaitForEvent.
void wait_for_key_or(std::int32_t timeout_ms);

}  // namespace console::uefi
