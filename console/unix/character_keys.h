// The keys that stand for a character: one byte as a terminal sends them in
// plain mode, and the forms of the extended keyboard modes (xterm's
// modifyOtherKeys, the CSI u of fixterms and kitty), which name the
// character and its modifiers instead. Both give the same PC keystroke.
#pragma once

#include <cstdint>
#include <span>

#include "console/facts/pc_keyboard.h"

namespace console::terminal {

// A key that comes as one byte: a character, or a control code from Ctrl and
// a letter (Tab, Enter and Esc are keys of their own on the PC too).
BiosKey key_of_byte(std::uint8_t byte);

// The PC keystroke of a key with xterm's modifier bits (key_table.h): Ctrl
// as the flag, Alt and Meta leaving only the scan code.
BiosKey with_modifiers(std::uint8_t character, std::uint8_t scan_code, std::uint8_t modifiers);

// A complete CSI sequence (ESC [ ... final byte) in one of the extended
// forms, ESC [ 27 ; mods ; code ~ or ESC [ code[:shifted[:base]] [; mods[:event]] [; text] u:
// true, with key set to what the same key gives in plain mode. False for
// any other sequence, and for a form that stands for no PC key (a key's
// release, a character the PC lacks).
bool decode_extended_key(std::span<const std::uint8_t> sequence, BiosKey& key);

}  // namespace console::terminal
