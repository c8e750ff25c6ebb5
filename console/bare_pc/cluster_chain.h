// The clusters one chain of a FAT12 disk passes, a file's or a directory's:
// each is noted, so that a damaged FAT (a cluster that points to itself, a
// loop over several) is refused at the first cluster the chain passes again,
// within as many clusters as the disk has, however long the entry says the
// file is.
#pragma once

#include <array>
#include <cstdint>

namespace bare_pc {

// Data clusters are numbered from 2; a FAT12 disk has fewer than 4085.
inline constexpr std::uint16_t first_data_cluster = 2;
inline constexpr std::uint16_t most_fat12_clusters = 4084;

struct ClusterChain {
    std::uint16_t clusters;  // the disk's data clusters: 2 .. clusters + 1
    std::array<std::uint8_t, (most_fat12_clusters + first_data_cluster + 7) / 8> passed;
};

// Starts chain afresh on a disk of clusters data clusters (at most
// most_fat12_clusters).
void begin_chain(ClusterChain& chain, std::uint16_t clusters);

// Takes cluster as the chain's next: false when it is no data cluster of the
// disk (a free or bad cluster, the chain's end) or one the chain passed.
bool follow_chain(ClusterChain& chain, std::uint16_t cluster);

// Whether size bytes fit in clusters clusters of cluster_bytes each: a file
// no disk of that size can hold is a damaged entry.
bool fits_clusters(std::uint32_t size, std::uint16_t clusters, std::uint32_t cluster_bytes);

}  // namespace bare_pc
