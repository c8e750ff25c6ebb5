// What a host's wait gathers for the emulated PC (host_wait in host.h): the
// keys struck, oldest first, into the room it was given, and whether the
// player struck them while the game was hidden. The keys of one wait are all
// seen or all unseen.
#pragma once

#include <cstddef>
#include <span>

#include "console/emulated_pc/host.h"

namespace console {

// A wait begins: the keys go into room from its start.
void begin_collecting(std::span<BiosKey> room);

// Takes key, struck with the game unseen or not. False, the key not taken,
// when this wait has no room for it: every place is filled, or the keys taken
// so far were struck the other way. Such a key waits for the next wait.
bool collect_key(const BiosKey& key, bool unseen);

// The places still free in this wait.
std::size_t collecting_room();

// The wait ends: what it brought. The room is let go.
HostKeys end_collecting();

}  // namespace console
