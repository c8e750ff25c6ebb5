// The item file through DOS (INT 21h): attributes, open read-only, read,
// close; and from the environment block whose segment is at PSP:2Ch, the
// override and the program's own path.
#include <cstdint>
#include <span>
#include <string_view>

#include "console/contract/pc_services.h"
#include "console/dos/dos_machine.h"
#include "console/files/file_services.h"

namespace console {

namespace {

constexpr std::uint16_t environment_segment_at = 0x2C;
constexpr std::uint16_t attribute_directory = 0x10;
constexpr std::uint16_t attribute_volume = 0x08;
constexpr std::uint16_t error_file_not_found = 2;
constexpr std::uint16_t error_path_not_found = 3;
constexpr std::uint16_t environment_limit = 0x8000;  // DOS keeps it below 32 KB

// The last failure, as DOS numbered it; a directory is no error there.
constexpr std::uint16_t failure_is_directory = 0xFFFF;
std::uint16_t failure_code = 0;

template <typename Result>
Result failed(Result result, std::uint16_t code) {
    failure_code = code;
    return result;
}

// A DOS path is at most 128 characters; a longer value cannot name a file
// and is cut, so that opening it fails.
char found_value[256] = {};

char lower_ascii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::uint16_t near_offset(const void* p) {
    return static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(p));
}

}  // namespace

char native_path_separator() {
    return '\\';
}

// Each entry is NAME=value and a NUL; an empty entry ends the block. The
// name runs to the first "=" after its first character, as on the other
// editions. COMMAND.COM upper-cases what SET names, so case must not count.
const char* find_environment_variable(std::string_view name) {
    const std::uint16_t segment = bios::peek_word(dos::psp_segment(), environment_segment_at);
    if (segment == 0) return nullptr;
    std::uint16_t at = 0;
    while (at < environment_limit && bios::peek_byte(segment, at) != 0) {
        std::uint16_t end = at;
        while (end < environment_limit && bios::peek_byte(segment, end) != 0) ++end;
        std::uint16_t equals = static_cast<std::uint16_t>(at + 1);
        while (equals < end && bios::peek_byte(segment, equals) != '=') ++equals;
        bool same = equals < end && equals - at == static_cast<std::int32_t>(name.size());
        for (std::size_t i = 0; same && i < name.size(); ++i)
            same = lower_ascii(static_cast<char>(bios::peek_byte(
                       segment, static_cast<std::uint16_t>(at + i)))) == lower_ascii(name[i]);
        if (same) {
            std::size_t length = 0;
            for (std::uint16_t i = static_cast<std::uint16_t>(equals + 1);
                 i < end && length + 1 < sizeof found_value; ++i)
                found_value[length++] = static_cast<char>(bios::peek_byte(segment, i));
            found_value[length] = '\0';
            return found_value;
        }
        at = static_cast<std::uint16_t>(end + 1);
    }
    return nullptr;
}

/*
 * DOS 3 and later put the program's path, as DOS found it (along PATH, or
 * as a batch file named it), after the empty entry that ends the block: a
 * word that counts the strings there (1), then the path. An older DOS
 * leaves no such count. The block is walked with DS on it, the path copied
 * to ES:DI (our data segment), and BX notes where the last "\" went.
 */
bool find_command_folder(const char*, std::span<char> into) {
    const std::uint16_t segment = bios::peek_word(dos::psp_segment(), environment_segment_at);
    if (segment == 0) return false;
    std::uint32_t room = into.size();
    std::uint32_t to = near_offset(into.data());
    std::uint32_t slash = 0;
    std::uint8_t last = 0;  // the last byte copied: NUL once the whole path is
    asm volatile(
        "pushw %%ds\n\t"
        "movw %[segment], %%ds\n\t"
        "xorl %%esi, %%esi\n\t"
        "cld\n"
        "1:\n\t"  // an entry, or the empty one that ends them
        "lodsb\n\t"
        "testb %%al, %%al\n\t"
        "jz 3f\n"
        "2:\n\t"
        "lodsb\n\t"
        "testb %%al, %%al\n\t"
        "jnz 2b\n\t"
        "jmp 1b\n"
        "3:\n\t"
        "lodsw\n\t"
        "cmpw $1, %%ax\n\t"
        "movb $1, %%al\n\t"  // not a NUL, should the count be wrong
        "jne 6f\n"
        "4:\n\t"
        "lodsb\n\t"
        "cmpb $0x5c, %%al\n\t"
        "jne 5f\n\t"
        "movw %%di, %%bx\n"
        "5:\n\t"
        "stosb\n\t"
        "testb %%al, %%al\n\t"
        "loopnz 4b\n"
        "6:\n\t"
        "popw %%ds"
        : "=a"(last), "+c"(room), "+D"(to), "+b"(slash)
        : [segment] "r"(segment)
        : "esi", "memory", "cc");
    // No count, no room for the whole path, or no folder in it.
    if (last != 0 || slash <= near_offset(into.data())) return false;
    into[slash - near_offset(into.data())] = '\0';
    return true;
}

std::int32_t test_file(const char* native_name) {
    bios::Registers r;
    r.ax = 0x4300;
    r.dx = near_offset(native_name);
    dos::call_dos(r);
    if (r.carry)
        return failed(r.ax == error_file_not_found || r.ax == error_path_not_found ? file_missing
                                                                                   : file_refused,
                      r.ax);
    return (r.cx & (attribute_directory | attribute_volume)) != 0
               ? failed(file_refused, failure_is_directory)
               : file_found;
}

FileHandle open_file(const char* native_name) {
    bios::Registers r;
    r.ax = 0x3D00;  // read only, compatibility sharing
    r.dx = near_offset(native_name);
    dos::call_dos(r);
    return r.carry ? failed(no_file, r.ax) : FileHandle{r.ax};
}

// A disk read does not wait, so a break can only be one noted before. DOS
// looks for Ctrl-C during a read only with BREAK ON; with it off the key
// would wait in the type-ahead buffer while the load runs on.
std::int32_t read_file(FileHandle file, std::span<char> into) {
    bios::take_waiting_ctrl_c();
    if (break_struck()) return failed(-1, 0);
    bios::Registers r;
    r.ax = 0x3F00;
    r.bx = static_cast<std::uint16_t>(file);
    r.cx = static_cast<std::uint16_t>(into.size() < 0xFFF0 ? into.size() : 0xFFF0);
    r.dx = near_offset(into.data());
    dos::call_dos(r);
    return r.carry ? failed(-1, r.ax) : std::int32_t{r.ax};
}

void close_file(FileHandle file) {
    bios::Registers r;
    r.ax = 0x3E00;
    r.bx = static_cast<std::uint16_t>(file);
    dos::call_dos(r);
}

// In the words of DOS's own messages.
const char* file_failure_text() {
    switch (failure_code) {
        case 0:
            return "";
        case error_file_not_found:
            return "File not found";
        case error_path_not_found:
            return "Path not found";
        case 4:
            return "Too many open files";
        case 5:
            return "Access denied";
        case failure_is_directory:
            return "A directory, not a file";
        default:
            return "DOS error";
    }
}

}  // namespace console
