// Fuzzes load_item_file: arbitrary file bytes and a count of 0..300, checked
// against a second, deliberately plain reading of the line rules.
//
// Input layout: two bytes of count (little end first, taken mod 301), then the
// bytes of the file.
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "items/item_file.h"

namespace {

constexpr std::int32_t most_lines = 300;
constexpr char untouched = '\n';  // a line feed never stands inside a loaded entry

std::string file_name;

// The rules, read as plainly as possible: everything from the first Ctrl-Z on
// is gone; LF ends a line; CR LF ends a line; a CR that is the file's very
// last byte is dropped; any other CR is a character; at the end a line with at
// least one character still counts.
std::vector<std::string> plain_lines(const std::uint8_t* bytes, std::size_t size) {
    std::size_t end = 0;
    while (end < size && bytes[end] != 26) ++end;
    const bool cut_by_ctrl_z = end < size;
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < end; ++i) {
        const std::uint8_t b = bytes[i];
        if (b == 10) {
            lines.push_back(line);
            line.clear();
        } else if (b == 13 && i + 1 < end && bytes[i + 1] == 10) {
            lines.push_back(line);
            line.clear();
            ++i;
        } else if (b == 13 && i + 1 == size && !cut_by_ctrl_z) {
            // the file's last byte: dropped
        } else {
            line.push_back(static_cast<char>(b));
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

items::ItemEntry entry_of(const std::string& line) {
    items::ItemEntry entry{};
    for (std::size_t i = 0; i < entry.size(); ++i) entry[i] = i < line.size() ? line[i] : ' ';
    return entry;
}

void write_file(const std::uint8_t* bytes, std::size_t size) {
    const int fd = open(file_name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) std::abort();
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = write(fd, bytes + done, size - done);
        if (n <= 0) std::abort();
        done += static_cast<std::size_t>(n);
    }
    close(fd);
}

[[noreturn]] void fail(const char* what, std::int32_t index) {
    std::fprintf(stderr, "item file fuzz: %s (entry %d)\n", what, static_cast<int>(index));
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* dir = std::getenv("QBD_FUZZ_TMP");
    file_name = std::string(dir != nullptr ? dir : "/dev/shm") + "/qbd-item-fuzz-" +
                std::to_string(getpid()) + ".nki";
    std::atexit([] { unlink(file_name.c_str()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const auto count = static_cast<std::int32_t>((data[0] | data[1] << 8) % (most_lines + 1));
    const std::uint8_t* bytes = data + 2;
    const std::size_t length = size - 2;
    write_file(bytes, length);

    // A table larger than count, so a read past count would show.
    static std::array<items::ItemEntry, most_lines + 1> table;
    for (items::ItemEntry& entry : table) entry.fill(untouched);
    std::int32_t status = 12345;
    const std::string path =
        file_name + std::string(8, ' ');  // blank-filled, as the game passes it
    items::load_item_file(count, std::span(table.data(), static_cast<std::size_t>(count)), path,
                          status);

    const std::vector<std::string> lines = plain_lines(bytes, length);
    const std::int32_t available = static_cast<std::int32_t>(lines.size());
    const std::int32_t expected_status =
        available >= count ? items::status_ok : items::status_end_of_file;
    if (status != expected_status) fail("status differs", count);
    const std::int32_t filled = available < count ? available : count;
    for (std::int32_t i = 0; i <= most_lines; ++i) {
        const items::ItemEntry& got = table[static_cast<std::size_t>(i)];
        if (i < filled) {
            if (got != entry_of(lines[static_cast<std::size_t>(i)])) fail("entry differs", i + 1);
        } else {
            for (char c : got)
                if (c != untouched) fail("entry past the last line read was written", i + 1);
        }
    }
    return 0;
}
