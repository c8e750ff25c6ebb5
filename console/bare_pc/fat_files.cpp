// The file services on the boot disk itself, a FAT12 disk read through the
// BIOS: a path of 8.3 names, compared without case, from the root
// directory down; one file open at a time, read a sector at a time. There
// is no environment, so no override.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "console/bare_pc/bare_pc.h"
#include "console/bare_pc/cluster_chain.h"
#include "console/bare_pc/disk.h"
#include "console/bios/machine.h"
#include "console/contract/pc_services.h"
#include "console/files/file_services.h"

namespace console {

namespace {

using bare_pc::sector_bytes;

constexpr std::uint16_t fat12_clusters = 4085;  // from here on it is FAT16
constexpr std::uint16_t no_cluster = 0xFFFF;
constexpr std::uint8_t attribute_directory = 0x10;
constexpr std::uint8_t attribute_volume = 0x08;
constexpr std::size_t entry_bytes = 32;

enum class Failure { none, file_not_found, path_not_found, directory, disk, not_fat12 };
Failure failure = Failure::none;

template <typename Result>
Result failed(Result result, Failure why) {
    failure = why;
    return result;
}

bool mounted = false;
bare_pc::DiskLayout layout{};
std::uint32_t root_sector = 0;
std::uint32_t data_sector = 0;
std::uint16_t root_sectors = 0;
std::uint16_t cluster_count = 0;
// Two sectors of the first FAT, from window_first on: an entry may straddle
// a sector's end.
std::array<std::uint8_t, 2 * sector_bytes> fat_window{};
std::uint16_t window_first = no_cluster;
std::array<std::uint8_t, sector_bytes> sector_data{};  // the directories'
std::array<std::uint8_t, sector_bytes> file_data{};    // the open file's

struct Entry {
    std::uint16_t first_cluster;
    std::uint32_t size;
    std::uint8_t attributes;
};

// The open file: where the next byte is. Its chain starts at first, with
// cluster 0 until the first sector is read.
struct OpenFile {
    bool open;
    std::uint16_t first;
    std::uint16_t cluster;
    std::uint16_t sector_in_cluster;
    std::uint16_t byte_in_sector;
    std::uint32_t left;  // bytes to the end of the file
};
OpenFile file{};
// The chains being walked: a directory's during a search, the open file's.
bare_pc::ClusterChain directory_chain{};
bare_pc::ClusterChain file_chain{};

// Reads the layout once, at the first file call.
bool mount() {
    if (mounted) return true;
    if (!bare_pc::read_layout(layout, sector_data)) return failed(false, Failure::not_fat12);
    root_sector = std::uint32_t{layout.reserved_sectors} +
                  std::uint32_t{layout.fat_count} * layout.sectors_per_fat;
    root_sectors = static_cast<std::uint16_t>(
        (layout.root_entries * entry_bytes + sector_bytes - 1) / sector_bytes);
    data_sector = root_sector + root_sectors;
    if (layout.total_sectors <= data_sector) return failed(false, Failure::not_fat12);
    const std::uint32_t clusters =
        (layout.total_sectors - data_sector) / layout.sectors_per_cluster;
    if (clusters >= fat12_clusters) return failed(false, Failure::not_fat12);
    cluster_count = static_cast<std::uint16_t>(clusters);
    mounted = true;
    return true;
}

bool load_fat_window(std::uint16_t first) {
    for (std::uint16_t i = 0; i < 2 && first + i < layout.sectors_per_fat; ++i) {
        const std::span<std::uint8_t, sector_bytes> half(fat_window.data() + i * sector_bytes,
                                                         sector_bytes);
        if (!bare_pc::read_sector(std::uint32_t{layout.reserved_sectors} + first + i, half)) {
            window_first = no_cluster;
            return false;
        }
    }
    window_first = first;
    return true;
}

// The FAT12 entry of cluster: 12 bits, two entries in three bytes; no_cluster
// when the FAT cannot be read.
std::uint16_t next_cluster(std::uint16_t cluster) {
    const std::uint32_t at = cluster + cluster / 2u;
    const auto first = static_cast<std::uint16_t>(at / sector_bytes);
    if (first != window_first && !load_fat_window(first)) return no_cluster;
    const std::uint32_t in = at % sector_bytes;
    const auto pair = static_cast<std::uint16_t>(fat_window[in] | fat_window[in + 1] << 8);
    return (cluster & 1) != 0 ? static_cast<std::uint16_t>(pair >> 4) : pair & 0x0FFF;
}

std::uint32_t first_sector_of(std::uint16_t cluster) {
    return data_sector + std::uint32_t{cluster - 2u} * layout.sectors_per_cluster;
}

char upper_ascii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// A path component as a directory entry spells it: name and extension
// padded with blanks, upper case. False when it is no 8.3 name.
bool spell_8_3(std::string_view part, std::array<char, 11>& spelled) {
    spelled.fill(' ');
    if (part == "." || part == "..") {
        for (std::size_t i = 0; i < part.size(); ++i) spelled[i] = '.';
        return true;
    }
    const std::size_t dot = part.rfind('.');
    const bool dotted = dot != std::string_view::npos;
    const std::string_view name(part.data(), dotted ? dot : part.size());
    const std::string_view extension =
        dotted ? std::string_view(part.data() + dot + 1, part.size() - dot - 1)
               : std::string_view();
    if (name.empty() || name.size() > 8 || extension.size() > 3) return false;
    for (std::size_t i = 0; i < name.size(); ++i) spelled[i] = upper_ascii(name[i]);
    for (std::size_t i = 0; i < extension.size(); ++i) spelled[8 + i] = upper_ascii(extension[i]);
    return true;
}

// Looks through one directory sector for spelled; 1 found, 0 not in this
// sector, -1 at the directory's end.
int search_sector(const std::array<char, 11>& spelled, Entry& found) {
    for (std::size_t at = 0; at < sector_bytes; at += entry_bytes) {
        const std::uint8_t first = sector_data[at];
        if (first == 0) return -1;
        const std::uint8_t attributes = sector_data[at + 11];
        if (first == 0xE5 || (attributes & attribute_volume) != 0) continue;  // also long names
        bool same = true;
        for (std::size_t i = 0; same && i < spelled.size(); ++i)
            same = upper_ascii(static_cast<char>(sector_data[at + i])) == spelled[i];
        if (!same) continue;
        found =
            Entry{static_cast<std::uint16_t>(sector_data[at + 26] | sector_data[at + 27] << 8),
                  std::uint32_t{sector_data[at + 28]} | std::uint32_t{sector_data[at + 29]} << 8 |
                      std::uint32_t{sector_data[at + 30]} << 16 |
                      std::uint32_t{sector_data[at + 31]} << 24,
                  attributes};
        return 1;
    }
    return 0;
}

// Finds spelled in the directory that starts at cluster (0: the root); 1
// found, 0 not there, -1 the disk failed.
int search_directory(std::uint16_t cluster, const std::array<char, 11>& spelled, Entry& found) {
    if (cluster == 0) {
        for (std::uint16_t i = 0; i < root_sectors; ++i) {
            if (!bare_pc::read_sector(root_sector + i, sector_data)) return -1;
            const int result = search_sector(spelled, found);
            if (result != 0) return result > 0 ? 1 : 0;
        }
        return 0;
    }
    // A chain that leaves the data clusters has ended; one that comes back
    // to a cluster it passed is damaged, and searched no further.
    bare_pc::begin_chain(directory_chain, cluster_count);
    for (; bare_pc::follow_chain(directory_chain, cluster); cluster = next_cluster(cluster)) {
        for (std::uint16_t i = 0; i < layout.sectors_per_cluster; ++i) {
            if (!bare_pc::read_sector(first_sector_of(cluster) + i, sector_data)) return -1;
            const int result = search_sector(spelled, found);
            if (result != 0) return result > 0 ? 1 : 0;
        }
    }
    return 0;
}

// Walks native_name from the root; file_found with its entry, or the
// status test_file gives, the reason noted.
std::int32_t find_file(const char* native_name, Entry& found) {
    if (!mount()) return file_refused;
    std::string_view rest(native_name);
    while (!rest.empty() && (rest.front() == '\\' || rest.front() == '/')) rest.remove_prefix(1);
    std::uint16_t directory = 0;
    while (true) {
        const std::size_t end = rest.find_first_of("\\/");
        const bool last = end == std::string_view::npos;
        const std::string_view part(rest.data(), last ? rest.size() : end);
        const Failure missing = last ? Failure::file_not_found : Failure::path_not_found;
        std::array<char, 11> spelled{};
        if (!spell_8_3(part, spelled)) return failed(file_missing, missing);
        const int result = search_directory(directory, spelled, found);
        if (result < 0) return failed(file_refused, Failure::disk);
        if (result == 0) return failed(file_missing, missing);
        const bool is_directory = (found.attributes & attribute_directory) != 0;
        if (last) return is_directory ? failed(file_refused, Failure::directory) : file_found;
        if (!is_directory) return failed(file_missing, Failure::path_not_found);
        directory = found.first_cluster;
        rest.remove_prefix(end + 1);
    }
}

}  // namespace

char native_path_separator() {
    return '\\';
}

const char* find_environment_variable(std::string_view) {
    return nullptr;
}

std::int32_t test_file(const char* native_name) {
    Entry found{};
    return find_file(native_name, found);
}

// A size longer than the whole disk is a damaged entry.
FileHandle open_file(const char* native_name) {
    Entry found{};
    if (file.open || find_file(native_name, found) != file_found) return no_file;
    if (!bare_pc::fits_clusters(found.size, cluster_count,
                                std::uint32_t{layout.sectors_per_cluster} * sector_bytes))
        return failed(no_file, Failure::disk);
    file = OpenFile{true,         found.first_cluster, 0, layout.sectors_per_cluster,
                    sector_bytes, found.size};
    bare_pc::begin_chain(file_chain, cluster_count);
    return 0;
}

// A disk read does not wait, and Ctrl-C meanwhile only waits in the
// type-ahead: before each sector, one there becomes a break, which ends the
// read. The chain is followed only as far as the file's size needs.
std::int32_t read_file(FileHandle handle, std::span<char> into) {
    if (handle != 0 || !file.open) return failed(-1, Failure::none);
    std::size_t count = 0;
    while (count < into.size() && file.left > 0) {
        if (file.byte_in_sector == sector_bytes) {
            bios::take_waiting_ctrl_c();
            if (break_struck()) return failed(-1, Failure::none);
            if (file.sector_in_cluster == layout.sectors_per_cluster) {
                file.cluster = file.cluster == 0 ? file.first : next_cluster(file.cluster);
                file.sector_in_cluster = 0;
                if (!bare_pc::follow_chain(file_chain, file.cluster))
                    return failed(-1, Failure::disk);
            }
            if (!bare_pc::read_sector(first_sector_of(file.cluster) + file.sector_in_cluster,
                                      file_data))
                return failed(-1, Failure::disk);
            ++file.sector_in_cluster;
            file.byte_in_sector = 0;
        }
        into[count++] = static_cast<char>(file_data[file.byte_in_sector++]);
        --file.left;
    }
    return static_cast<std::int32_t>(count);
}

void close_file(FileHandle) {
    file.open = false;
}

const char* file_failure_text() {
    switch (failure) {
        case Failure::none:
            return "";
        case Failure::file_not_found:
            return "File not found";
        case Failure::path_not_found:
            return "Path not found";
        case Failure::directory:
            return "A directory, not a file";
        case Failure::disk:
            return "The disk cannot be read";
        case Failure::not_fat12:
            return "Not a FAT12 disk";
    }
    return "";
}

}  // namespace console
