/*
 * Marks each cluster of a chain in a bitmap, one bit per cluster number, so a looping chain is
 * refused at its first repeat.
 */
#include "console/bare_pc/cluster_chain.h"

#include <cstdint>

namespace bare_pc {

void begin_chain(ClusterChain& chain, std::uint16_t clusters) {
    // The cap keeps the highest cluster number, 4085, inside passed: its bit lies in byte 510, the
    // last.
    chain.clusters = clusters < most_fat12_clusters ? clusters : most_fat12_clusters;
    chain.passed.fill(0);
}

bool follow_chain(ClusterChain& chain, std::uint16_t cluster) {
    if (cluster < first_data_cluster || cluster >= chain.clusters + first_data_cluster)
        return false;
    const auto bit = static_cast<std::uint8_t>(1U << (cluster % 8));
    std::uint8_t& byte = chain.passed[cluster / 8];
    if ((byte & bit) != 0) return false;
    byte = static_cast<std::uint8_t>(byte | bit);
    return true;
}

bool fits_clusters(std::uint32_t size, std::uint16_t clusters, std::uint32_t cluster_bytes) {
    // Widened before multiplying, as the product could overflow 32 bits.
    return std::uint64_t{size} <= std::uint64_t{clusters} * cluster_bytes;
}

}  // namespace bare_pc
