#include "items/item_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cassert>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

extern char** environ;

namespace items {

namespace {

constexpr std::size_t block_size = 16384;
constexpr std::size_t line_store_size = 1024;

constexpr int line_feed = 10;
constexpr int carriage_return = 13;
constexpr int end_of_file_mark = 26;  // Ctrl-Z
constexpr int byte_end = -1;          // end of file, or a Ctrl-Z was met
constexpr int byte_failed = -2;       // the system reported a read failure

// The file is read a block at a time and each line gathered in the line
// store; both live for the whole run and are reset on every open.
std::array<char, block_size> block{};
std::array<char, line_store_size> line_store{};
std::array<char, PATH_MAX> native_name{};  // the name as the system takes it

struct Reader {
    int descriptor;
    std::size_t length;    // bytes held in block
    std::size_t position;  // next byte of block to take
    bool ended;            // nothing more is to be read
    bool marked;           // ended by a Ctrl-Z, not by the file's last byte
    bool failed;
};
Reader reader{};

std::string_view trim_blanks(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

char lower_ascii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool same_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower_ascii(a[i]) != lower_ascii(b[i])) return false;
    return true;
}

// The value of the first environment variable named like name, letters in
// any case; nullptr when there is none.
const char* find_override(std::string_view name) {
    if (environ == nullptr) return nullptr;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view variable(*entry);
        const std::size_t equals = variable.find('=');
        if (equals == std::string_view::npos) continue;
        if (same_name(variable.substr(0, equals), name)) return *entry + equals + 1;
    }
    return nullptr;
}

// Copies the name into native_name, NUL-terminated; "\" becomes "/" unless
// the name came from the environment, which already speaks this system's
// paths. False when the system could not take the name: too long, or holding
// a NUL that would cut it short.
bool make_native_name(std::string_view name, bool from_environment) {
    if (name.size() >= native_name.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (c == '\0') return false;
        native_name[i] = !from_environment && c == '\\' ? '/' : c;
    }
    native_name[name.size()] = '\0';
    return true;
}

// 0 when the name can be opened as a file, 21 when nothing of it exists, 9
// when something is there that the system will not hand over as a file.
// Linux opens a directory for reading; the PC refuses it, and so do we.
std::int32_t check_existence() {
    struct stat info {};
    if (stat(native_name.data(), &info) != 0)
        return errno == ENOENT || errno == ENOTDIR ? status_not_found : status_refused;
    return S_ISDIR(info.st_mode) ? status_refused : status_ok;
}

bool open_file() {
    int descriptor = -1;
    do {
        descriptor = open(native_name.data(), O_RDONLY | O_CLOEXEC);
    } while (descriptor < 0 && errno == EINTR);
    reader = Reader{descriptor, 0, 0, false, false, false};
    return descriptor >= 0;
}

bool fill_block() {
    ssize_t got = -1;
    do {
        got = read(reader.descriptor, block.data(), block.size());
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        reader.failed = true;
        return false;
    }
    if (got == 0) {
        reader.ended = true;
        return false;
    }
    reader.length = static_cast<std::size_t>(got);
    reader.position = 0;
    return true;
}

// The next byte without taking it, as 0..255, byte_end or byte_failed. A
// Ctrl-Z ends the file for good: nothing behind it is ever read.
int peek_byte() {
    if (reader.failed) return byte_failed;
    if (reader.ended) return byte_end;
    if (reader.position == reader.length && !fill_block())
        return reader.failed ? byte_failed : byte_end;
    const int byte = static_cast<unsigned char>(block[reader.position]);
    if (byte == end_of_file_mark) {
        reader.ended = true;
        reader.marked = true;
        return byte_end;
    }
    return byte;
}

int take_byte() {
    const int byte = peek_byte();
    if (byte >= 0) ++reader.position;
    return byte;
}

// The line's first 72 characters, blank-filled.
void store_entry(ItemEntry& entry, std::size_t line_length) {
    for (std::size_t i = 0; i < entry.size(); ++i) entry[i] = i < line_length ? line_store[i] : ' ';
}

// What a CR just taken stands for: the line end when a LF follows (taken
// too), nothing when it is the file's very last byte, else itself. A Ctrl-Z
// behind it is a byte like any other, so the CR stays a character.
int resolve_carriage_return() {
    const int next = peek_byte();
    if (next == line_feed) return take_byte();
    if (next == byte_failed) return byte_failed;
    if (next == byte_end && !reader.marked) return byte_end;
    return carriage_return;
}

// Gathers one line into the line store, characters past its size skipped,
// and writes entry only when a line was read.
std::int32_t read_line(ItemEntry& entry) {
    std::size_t length = 0;
    for (;;) {
        int byte = take_byte();
        if (byte == carriage_return) byte = resolve_carriage_return();
        if (byte == byte_failed) return status_refused;
        if (byte == byte_end && length == 0) return status_end_of_file;
        if (byte == byte_end || byte == line_feed) {
            store_entry(entry, length);
            return status_ok;
        }
        if (length < line_store.size()) line_store[length] = static_cast<char>(byte);
        ++length;
    }
}

}  // namespace

void load_item_file(std::int32_t count, std::span<ItemEntry> table, std::string_view path,
                    std::int32_t& status) {
    assert(count <= static_cast<std::int32_t>(table.size()));
    const std::string_view name = trim_blanks(path);
    const char* override_value = find_override(name);
    const bool native = override_value != nullptr ? make_native_name(override_value, true)
                                                  : make_native_name(name, false);
    if (!native) {
        status = status_refused;
        return;
    }
    status = check_existence();
    if (status != status_ok) return;
    if (!open_file()) {
        status = status_refused;
        return;
    }
    for (std::int32_t i = 0; i < count && status == status_ok; ++i)
        status = read_line(table[static_cast<std::size_t>(i)]);
    close(reader.descriptor);
}

}  // namespace items
