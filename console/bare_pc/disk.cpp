// One sector at a time, into a buffer of its own below the game (0000:7E00,
// just past the boot sector): a read must not cross a 64 KB boundary, which
// a buffer in our data segment might. A floppy is read with INT 13h AH=02h
// in its own geometry; a hard disk or USB stick (drive 80h and up) with
// AH=42h by LBA, from the start of the partition the boot sector came from:
// its hidden sectors, as they stand in the boot sector in memory.
#include "console/bare_pc/disk.h"

#include <cstddef>
#include <cstdint>
#include <span>

#include "console/bios/machine.h"

namespace bare_pc {

namespace {

constexpr std::uint16_t buffer_segment = 0x07E0;
constexpr int tries = 3;

constexpr std::uint8_t first_hard_disk = 0x80;
constexpr std::uint16_t boot_sector_hidden = 0x7C1C;  // in the boot sector at 0000:7C00

std::uint8_t boot_drive = 0;
std::uint32_t partition_start = 0;
DiskLayout geometry{0, 0, 0, 0, 0, 0, 18, 2};  // sector 0 is read with a floppy's

std::uint16_t word_at(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

// AH=02h for one sector at cylinder, head, sector (from 1); the carry tells
// of a failure. It comes out as a flag, not through memory: a memory operand
// may be addressed from SP, which the pushes around the call move.
bool read_chs(std::uint16_t cylinder, std::uint8_t head, std::uint8_t sector) {
    const auto cx =
        static_cast<std::uint16_t>((cylinder & 0xFF) << 8 | (cylinder >> 2 & 0xC0) | sector);
    const auto dx = bios::make_word(head, boot_drive);
    bool failed = false;
    asm volatile(
        "pushw %%es\n\t"
        "pushl %%ebp\n\t"
        "movw %[segment], %%es\n\t"
        "xorw %%bx, %%bx\n\t"
        "movw $0x0201, %%ax\n\t"
        "int $0x13\n\t"
        "popl %%ebp\n\t"
        "popw %%es"
        : "=@ccc"(failed)
        : [segment] "r"(buffer_segment), "c"(cx), "d"(dx)
        : "eax", "ebx", "memory");
    return !failed;
}

// The disk address packet of AH=42h: one sector to the buffer.
struct [[gnu::packed]] DiskAddress {
    std::uint8_t size;
    std::uint8_t reserved;
    std::uint16_t count;
    std::uint16_t offset;
    std::uint16_t segment;
    std::uint32_t lba_low;
    std::uint32_t lba_high;
};
DiskAddress packet{};

bool read_lba(std::uint32_t lba) {
    packet = DiskAddress{16, 0, 1, 0, buffer_segment, lba, 0};
    bool failed = false;
    asm volatile(
        "pushl %%ebp\n\t"
        "movb $0x42, %%ah\n\t"
        "int $0x13\n\t"
        "popl %%ebp"
        : "=@ccc"(failed)
        : "S"(&packet), "d"(std::uint16_t{boot_drive})
        : "eax", "ebx", "ecx", "memory");
    return !failed;
}

void reset_drive() {
    asm volatile(
        "pushl %%ebp\n\t"
        "xorw %%ax, %%ax\n\t"
        "int $0x13\n\t"
        "popl %%ebp"
        :
        : "d"(std::uint16_t{boot_drive})
        : "eax", "memory", "cc");
}

}  // namespace

void use_drive(std::uint8_t drive) {
    boot_drive = drive;
    if (drive >= first_hard_disk)
        partition_start = std::uint32_t{bios::peek_word(0, boot_sector_hidden)} |
                          std::uint32_t{bios::peek_word(0, boot_sector_hidden + 2)} << 16;
}

bool read_sector(std::uint32_t sector, std::span<std::uint8_t, sector_bytes> into) {
    const bool hard_disk = boot_drive >= first_hard_disk;
    const std::uint32_t track = sector / geometry.sectors_per_track;
    const auto cylinder = static_cast<std::uint16_t>(track / geometry.heads);
    const auto head = static_cast<std::uint8_t>(track % geometry.heads);
    const auto first = static_cast<std::uint8_t>(sector % geometry.sectors_per_track + 1);
    if (!hard_disk && cylinder > 1023) return false;
    for (int attempt = 0; attempt < tries; ++attempt) {
        if (attempt > 0) reset_drive();
        if (hard_disk ? read_lba(partition_start + sector) : read_chs(cylinder, head, first)) {
            bios::copy_words_in(into.data(), buffer_segment, 0, sector_bytes / 2);
            return true;
        }
    }
    return false;
}

bool read_layout(DiskLayout& layout, std::span<std::uint8_t, sector_bytes> boot) {
    if (!read_sector(0, boot)) return false;
    const std::uint16_t total_small = word_at(boot, 19);
    layout = DiskLayout{boot[13],
                        word_at(boot, 14),
                        boot[16],
                        word_at(boot, 17),
                        total_small != 0 ? total_small
                                         : std::uint32_t{word_at(boot, 32)} |
                                               std::uint32_t{word_at(boot, 34)} << 16,
                        word_at(boot, 22),
                        word_at(boot, 24),
                        word_at(boot, 26)};
    const bool sound = word_at(boot, 11) == sector_bytes && layout.sectors_per_cluster != 0 &&
                       layout.fat_count != 0 && layout.sectors_per_fat != 0 &&
                       layout.sectors_per_track != 0 && layout.sectors_per_track <= 63 &&
                       layout.heads != 0 && layout.heads <= 256;
    if (sound) geometry = layout;
    return sound;
}

}  // namespace bare_pc
