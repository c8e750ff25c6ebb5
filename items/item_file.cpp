#include "items/item_file.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "console/files/file_services.h"

namespace items {

namespace {

constexpr std::size_t block_size = 16384;
constexpr std::size_t line_store_size = 1024;

/*
 * A real item file is about 15 KB, and even one whose 200 lines each fill the
 * line store is 200 KB. A source that goes on past longest_item_file, over
 * 300 times that, is no item file but a stream without end (/dev/zero, a pipe
 * from a program that never stops): its load fails as a failed read does, in
 * a fraction of a second, instead of running for ever.
 */
static_assert(longest_item_file > 300 * item_count * (line_store_size + 1));

constexpr int line_feed = 10;
constexpr int carriage_return = 13;
constexpr int end_of_file_mark = 26;  // Ctrl-Z
constexpr int byte_end = -1;          // end of file, or a Ctrl-Z was met
constexpr int byte_failed = -2;       // the system reported a read failure

// The file is read a block at a time and each line gathered in the line
// store; both live for the whole run and are reset on every open.
std::array<char, block_size> block{};
std::array<char, line_store_size> line_store{};
std::array<char, console::native_path_capacity> native_name{};  // the name as the system takes it

struct Reader {
    console::FileHandle file;
    std::uint64_t taken;   // bytes read from the file so far
    std::size_t length;    // bytes held in block
    std::size_t position;  // next byte of block to take
    bool ended;            // nothing more is to be read
    bool marked;           // ended by a Ctrl-Z, not by the file's last byte
    bool failed;
};
Reader reader{};

// What the last failed load read or tried, and why.
std::string_view failure_file{};
std::array<char, 128> failure_reason{};

void note_failure(std::string_view file, const char* reason) {
    failure_file = file;
    const std::size_t length = std::min(std::strlen(reason), failure_reason.size() - 1);
    std::memcpy(failure_reason.data(), reason, length);
    failure_reason[length] = '\0';
}

void note_system_failure() {
    note_failure(native_name.data(), console::file_failure_text());
}

// Builds a reason from texts and numbers, cut where failure_reason ends; the
// reader needs no formatting library (the DOS edition has none).
class Reason {
  public:
    Reason& operator<<(std::string_view text) {
        const std::size_t room = text_.size() - 1 - length_;
        length_ += text.copy(text_.data() + length_, std::min(room, text.size()));
        return *this;
    }
    // Decimal by hand: a 64-bit conversion would weigh more than the rest of
    // the reader on a 16-bit PC.
    Reason& operator<<(std::uint32_t number) {
        std::array<char, 10> digits{};
        std::size_t first = digits.size();
        do {
            digits[--first] = static_cast<char>('0' + number % 10);
            number /= 10;
        } while (number != 0);
        return *this << std::string_view(digits.data() + first, digits.size() - first);
    }
    const char* text() {
        text_[length_] = '\0';
        return text_.data();
    }

  private:
    std::array<char, failure_reason.size()> text_{};
    std::size_t length_ = 0;
};

void note_short_file(std::int32_t lines, std::int32_t count) {
    Reason reason;
    reason << static_cast<std::uint32_t>(lines) << (lines == 1 ? " line" : " lines")
           << "; at least " << static_cast<std::uint32_t>(count) << " are needed";
    note_failure(native_name.data(), reason.text());
}

void note_long_file() {
    Reason reason;
    reason << "longer than " << static_cast<std::uint32_t>(longest_item_file >> 20) << " MiB";
    note_failure(native_name.data(), reason.text());
}

std::string_view trim_blanks(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

// Copies the name into native_name, NUL-terminated; "\\" becomes the
// system's own separator unless the name came from the environment, which
// already speaks this system's paths. Returns why the system could not take
// the name (too long, or holding a NUL that would cut it short), nullptr
// when it can.
const char* make_native_name(std::string_view name, bool from_environment) {
    if (name.size() >= native_name.size()) return "the name is too long for this system";
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (c == '\0') return "the name holds a NUL byte";
        native_name[i] = !from_environment && c == '\\' ? console::native_path_separator() : c;
    }
    native_name[name.size()] = '\0';
    return nullptr;
}

// 0 when the name can be opened as a file, 21 when nothing of it exists, 5
// when a folder on the way hides it, 9 when something is there that the
// system will not hand over as a file.
std::int32_t check_existence() {
    switch (console::test_file(native_name.data())) {
        case console::file_found:
            return status_ok;
        case console::file_missing:
            return status_not_found;
        case console::file_hidden:
            return status_hidden;
        default:
            return status_refused;
    }
}

bool open_file() {
    reader = Reader{console::open_file(native_name.data()), 0, 0, 0, false, false, false};
    return reader.file != console::no_file;
}

bool fill_block() {
    const std::int32_t got = console::read_file(reader.file, block);
    if (got > 0) reader.taken += static_cast<std::uint64_t>(got);
    if (got < 0 || reader.taken > longest_item_file) {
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

/*
 * How many bytes from the reader's position on can be taken at once: those
 * before the block's first LF, CR or Ctrl-Z, none of which ends or changes a
 * line. Three searches of the block cost far less than a look at each byte.
 */
std::size_t plain_run() {
    if (reader.failed || reader.ended) return 0;
    const char* from = block.data() + reader.position;
    std::size_t length = reader.length - reader.position;
    for (const int special : {line_feed, carriage_return, end_of_file_mark})
        if (const void* found = std::memchr(from, special, length); found != nullptr)
            length = static_cast<std::size_t>(static_cast<const char*>(found) - from);
    return length;
}

// Takes the plain run ahead into the line of length bytes so far, as much of
// it as the line store holds; returns the line's length after it.
std::size_t take_plain_run(std::size_t length) {
    const std::size_t run = plain_run();
    if (length < line_store.size())
        std::memcpy(line_store.data() + length, block.data() + reader.position,
                    std::min(run, line_store.size() - length));
    reader.position += run;
    return length + run;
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
        length = take_plain_run(length);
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

void note_read_failure(std::int32_t status, std::int32_t lines, std::int32_t count) {
    if (status == status_end_of_file)
        note_short_file(lines, count);
    else if (reader.taken > longest_item_file)
        note_long_file();
    else
        note_system_failure();
}

// Reads the file whose name make_native_name has set, unless it gave a
// refusal; name is the name as given, for the report of the refusal.
void read_named_file(std::int32_t count, std::span<ItemEntry> table, const char* refusal,
                     std::string_view name, std::int32_t& status) {
    assert(count <= static_cast<std::int32_t>(table.size()));
    failure_file = {};
    failure_reason[0] = '\0';
    if (refusal != nullptr) {
        note_failure(name, refusal);
        status = status_refused;
        return;
    }
    status = check_existence();
    if (status != status_ok) {
        note_system_failure();
        return;
    }
    if (!open_file()) {
        note_system_failure();
        status = status_refused;
        return;
    }
    std::int32_t lines = 0;
    for (; lines < count && status == status_ok; ++lines)
        status = read_line(table[static_cast<std::size_t>(lines)]);
    if (status != status_ok) note_read_failure(status, lines - 1, count);
    console::close_file(reader.file);
}

}  // namespace

void load_item_file(std::int32_t count, std::span<ItemEntry> table, std::string_view path,
                    std::int32_t& status) {
    const char* override_value = find_item_file_override(path);
    if (override_value != nullptr)
        load_override_item_file(count, table, path, override_value, status);
    else
        load_named_item_file(count, table, path, status);
}

void load_override_item_file(std::int32_t count, std::span<ItemEntry> table, std::string_view path,
                             const char* value, std::int32_t& status) {
    // An empty value names no file: the report names the variable instead.
    if (*value == '\0')
        read_named_file(count, table, "the environment variable of this name is empty",
                        trim_blanks(path), status);
    else
        load_native_item_file(count, table, value, status);
}

LoadFailure last_load_failure() {
    return {failure_file, failure_reason.data()};
}

const char* find_item_file_override(std::string_view path) {
    return console::find_environment_variable(trim_blanks(path));
}

void load_named_item_file(std::int32_t count, std::span<ItemEntry> table, std::string_view path,
                          std::int32_t& status) {
    const std::string_view name = trim_blanks(path);
    read_named_file(count, table, make_native_name(name, false), name, status);
}

void load_native_item_file(std::int32_t count, std::span<ItemEntry> table,
                           std::string_view native_path, std::int32_t& status) {
    read_named_file(count, table, make_native_name(native_path, true), native_path, status);
}

}  // namespace items
