// The clusters a read on the boot disk follows, over small FATs: a chain is
// followed to its end, and a damaged one (a loop, a cluster off the disk) is
// refused within as many clusters as the disk has.
#include "console/bare_pc/cluster_chain.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

namespace {

using bare_pc::begin_chain;
using bare_pc::ClusterChain;
using bare_pc::fits_clusters;
using bare_pc::follow_chain;
using bare_pc::most_fat12_clusters;

constexpr std::uint16_t end_of_chain = 0xFFF;

// A FAT of clusters data clusters, every entry the end of a chain but the
// links given as {cluster, next}.
std::vector<std::uint16_t> fat_with(
    std::uint16_t clusters, std::initializer_list<std::pair<std::uint16_t, std::uint16_t>> links) {
    std::vector<std::uint16_t> fat(clusters + 2u, end_of_chain);
    for (const auto& [cluster, next] : links) fat.at(cluster) = next;
    return fat;
}

// How many clusters a read that needs wanted of them takes from first on
// before the chain refuses one (or wanted, when none is refused).
int clusters_followed(const std::vector<std::uint16_t>& fat, std::uint16_t first, int wanted) {
    static ClusterChain chain{};
    begin_chain(chain, static_cast<std::uint16_t>(fat.size() - 2));
    std::uint16_t cluster = first;
    for (int taken = 0; taken < wanted; ++taken) {
        if (!follow_chain(chain, cluster)) return taken;
        cluster = fat.at(cluster);
    }
    return wanted;
}

TEST(ClusterChain, FollowsASoundChainAndStopsAtADamagedOne) {
    struct Case {
        const char* what;
        std::vector<std::uint16_t> fat;
        std::uint16_t first;
        int wanted;
        int followed;
    };
    const Case cases[] = {
        {"a chain to its end", fat_with(10, {{2, 3}, {3, 7}, {7, end_of_chain}}), 2, 3, 3},
        {"past its end", fat_with(10, {{2, 3}, {3, end_of_chain}}), 2, 5, 2},
        {"a cluster that points to itself", fat_with(10, {{5, 5}}), 5, 1000, 1},
        {"a loop over two", fat_with(10, {{2, 3}, {3, 2}}), 2, 100000, 2},
        {"a loop back into its middle", fat_with(10, {{2, 4}, {4, 6}, {6, 4}}), 2, 50, 3},
        {"a free cluster in the chain", fat_with(10, {{2, 0}}), 2, 5, 1},
        {"a cluster past the disk", fat_with(10, {{2, 12}}), 2, 5, 1},
        {"the last cluster of the disk", fat_with(10, {{2, 11}}), 2, 2, 2},
        {"a first cluster of 0", fat_with(10, {}), 0, 1, 0},
        {"a first cluster of 1", fat_with(10, {}), 1, 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(clusters_followed(c.fat, c.first, c.wanted), c.followed) << c.what;
}

// A loop through every cluster of the largest FAT12 disk is the longest
// damaged chain there can be: it ends when it comes round.
TEST(ClusterChain, ALoopThroughTheWholeDiskEndsWhenItComesRound) {
    std::vector<std::uint16_t> fat(most_fat12_clusters + 2u);
    for (std::uint16_t c = 2; c < fat.size(); ++c)
        fat[c] = c + 1u < fat.size() ? static_cast<std::uint16_t>(c + 1) : 2;
    EXPECT_EQ(clusters_followed(fat, 2, 1 << 20), most_fat12_clusters);
}

TEST(ClusterChain, EachChainStartsAfresh) {
    const auto fat = fat_with(10, {{2, 3}, {3, 4}});
    EXPECT_EQ(clusters_followed(fat, 2, 3), 3);
    EXPECT_EQ(clusters_followed(fat, 3, 2), 2);
}

TEST(ClusterChain, AFileNoLongerThanItsDiskFits) {
    constexpr std::uint32_t floppy_cluster = 512;
    EXPECT_TRUE(fits_clusters(0, 0, floppy_cluster));
    EXPECT_TRUE(fits_clusters(2847u * 512, 2847, floppy_cluster));
    EXPECT_FALSE(fits_clusters(2847u * 512 + 1, 2847, floppy_cluster));
    EXPECT_FALSE(fits_clusters(0xFFFFFFFF, 2847, floppy_cluster));
    EXPECT_TRUE(fits_clusters(0xFFFFFFFF, most_fat12_clusters, 64u * 1024 * 1024));
}

}  // namespace
