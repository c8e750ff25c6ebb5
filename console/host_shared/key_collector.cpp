/*
 * Gathers one wait's keys in file-level state, so waits cannot overlap.
 */
#include "console/host_shared/key_collector.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace console {

namespace {

std::span<BiosKey> keys;
std::size_t taken = 0;
bool taken_unseen = false;

}  // namespace

void begin_collecting(std::span<BiosKey> room) {
    keys = room;
    taken = 0;
    taken_unseen = false;
}

bool collect_key(const BiosKey& key, bool unseen) {
    // The first key taken settles seen or unseen; only later ones can clash.
    if (taken == keys.size() || (taken > 0 && unseen != taken_unseen)) return false;
    taken_unseen = unseen;
    keys[taken++] = key;
    return true;
}

std::size_t collecting_room() {
    return keys.size() - taken;
}

HostKeys end_collecting() {
    const HostKeys got{static_cast<std::int32_t>(taken), taken_unseen};
    // Both cleared, 0 equals 0 in collect_key: keys between waits are refused.
    keys = {};
    taken = 0;
    return got;
}

}  // namespace console
