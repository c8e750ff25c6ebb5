// The boot disk through INT 13h: its geometry from its own BIOS parameter
// block, and sectors read by their number from the disk's start.
#pragma once

#include <cstdint>
#include <span>

namespace bare_pc {

inline constexpr std::uint16_t sector_bytes = 512;

// What the FAT reader needs of the parameter block (sector 0, bytes 11-35).
struct DiskLayout {
    std::uint16_t sectors_per_cluster;
    std::uint16_t reserved_sectors;
    std::uint16_t fat_count;
    std::uint16_t root_entries;
    std::uint32_t total_sectors;
    std::uint16_t sectors_per_fat;
    std::uint16_t sectors_per_track;
    std::uint16_t heads;
};

// The drive booted from; reads go to it.
void use_drive(std::uint8_t drive);

// Reads sector 0 into buffer and takes the geometry from it; false when it
// cannot be read or does not describe a disk of 512-byte sectors that this
// reader can find its way on.
bool read_layout(DiskLayout& layout, std::span<std::uint8_t, 512> buffer);

// Reads one sector into into (512 bytes in our data segment): the usual
// three tries, with a reset of the drive (AH=00h) between them. False when
// all three fail.
bool read_sector(std::uint32_t sector, std::span<std::uint8_t, sector_bytes> into);

}  // namespace bare_pc
