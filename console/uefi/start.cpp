// The game's first instructions on a PC with UEFI firmware, and its last:
// the firmware starts the program at efi_main (through gnu-efi's start-up,
// which applies the relocations first). The entry stops the watchdog (five
// minutes of play would restart the PC), sets the console's 80x25 mode
// where it has one, starts the clock and calls main. Its end is the bare
// PC's: a line, then a key starts the PC again. There is no C library: the
// few routines of one that the game calls are here.
#include <array>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "console/facts/glyphs.h"
#include "console/uefi/firmware.h"
#include "console/uefi/uefi.h"

// The game's main, called by its symbol: C++ lets no program call main.
extern "C" int game_main(int argc, char** argv) __asm__("main");

namespace console::uefi {

Firmware firmware;

namespace {

bool screen_left_clear = false;  // by the game's own end

// The console's 80x25 mode: mode 0 is one on every console UEFI knows,
// but its size is asked, not assumed.
void choose_text_mode() {
    efi::TextOutput* screen = firmware.screen;
    const std::int32_t modes = screen->mode != nullptr ? screen->mode->max_mode : 1;
    for (std::int32_t mode = 0; mode < modes; ++mode) {
        std::uint64_t columns = 0;
        std::uint64_t rows = 0;
        if (efi::failed(
                screen->query_mode(screen, static_cast<std::uint64_t>(mode), &columns, &rows)) ||
            columns != 80 || rows != 25)
            continue;
        if (efi::failed(screen->set_mode(screen, static_cast<std::uint64_t>(mode)))) continue;
        firmware.has_80x25 = true;
        return;
    }
}

// The keyboard with its shift state, where the console has it.
void find_keyboard() {
    void* found = nullptr;
    if (!efi::failed(firmware.boot->handle_protocol(firmware.system->console_in_handle,
                                                    &efi::text_input_ex_guid, &found)))
        firmware.keyboard = static_cast<efi::TextInputEx*>(found);
}

[[noreturn]] void end_program() {
    static constexpr std::string_view ended =
        "The game has ended. Press a key to start the PC again, or switch it off.";
    if (!screen_left_clear) write_console("\r\n");
    write_console(ended);
    wait_for_key_or(-1);
    firmware.system->runtime_services->reset_system(efi::reset_cold, efi::success, 0, nullptr);
    while (true) wait_for_key_or(-1);  // a firmware that does not reset
}

}  // namespace

void note_screen_left_clear() {
    screen_left_clear = true;
}

void write_console(std::string_view text) {
    std::array<char16_t, 129> chunk{};
    std::size_t length = 0;
    auto flush = [&] {
        chunk[length] = u'\0';
        if (length > 0) firmware.screen->output_string(firmware.screen, chunk.data());
        length = 0;
    };
    char last = '\0';
    for (const char byte : text) {
        if (length + 2 >= chunk.size() - 1) flush();
        if (byte == '\n' && last != '\r') chunk[length++] = u'\r';
        const auto code = static_cast<std::uint8_t>(byte);
        chunk[length++] = code < 0x20 ? static_cast<char16_t>(code)
                                      : static_cast<char16_t>(cp437_code_point(code));
        last = byte;
    }
    flush();
}

}  // namespace console::uefi

namespace {

char program_name[] = "QBD";
char* arguments[2] = {program_name, nullptr};

}  // namespace

extern "C" {

// Called by gnu-efi's start-up with the image and the system table.
efi::Status efi_main(efi::Handle image, efi::SystemTable* system) {
    using console::uefi::firmware;
    firmware.image = image;
    firmware.system = system;
    firmware.boot = system->boot_services;
    firmware.screen = system->con_out;
    firmware.boot->set_watchdog_timer(0, 0, 0, nullptr);
    console::uefi::choose_text_mode();
    console::uefi::find_keyboard();
    console::uefi::start_clock();
    std::exit(game_main(1, arguments));
}

// The routines of a C library the compiled game calls. The loops stay loops
// (-fno-builtin for this file): the compiler would make calls of them.
void* memcpy(void* to, const void* from, std::size_t count) {
    auto* target = static_cast<unsigned char*>(to);
    const auto* source = static_cast<const unsigned char*>(from);
    for (std::size_t i = 0; i < count; ++i) target[i] = source[i];
    return to;
}

void* memmove(void* to, const void* from, std::size_t count) {
    auto* target = static_cast<unsigned char*>(to);
    const auto* source = static_cast<const unsigned char*>(from);
    if (target <= source || target >= source + count) return memcpy(to, from, count);
    while (count-- > 0) target[count] = source[count];
    return to;
}

void* memset(void* to, int value, std::size_t count) {
    auto* target = static_cast<unsigned char*>(to);
    for (std::size_t i = 0; i < count; ++i) target[i] = static_cast<unsigned char>(value);
    return to;
}

int memcmp(const void* a, const void* b, std::size_t count) {
    const auto* left = static_cast<const unsigned char*>(a);
    const auto* right = static_cast<const unsigned char*>(b);
    for (std::size_t i = 0; i < count; ++i)
        if (left[i] != right[i]) return left[i] < right[i] ? -1 : 1;
    return 0;
}

void* memchr(const void* in, int value, std::size_t count) {
    const auto* bytes = static_cast<const unsigned char*>(in);
    for (std::size_t i = 0; i < count; ++i)
        if (bytes[i] == static_cast<unsigned char>(value))
            return const_cast<unsigned char*>(bytes + i);
    return nullptr;
}

std::size_t strlen(const char* text) {
    std::size_t length = 0;
    while (text[length] != '\0') ++length;
    return length;
}

// errno and strerror for the messages of a failed write, which the console
// never has.
namespace {
int last_error = 0;
}

int* __errno_location() noexcept {
    return &last_error;
}

char* strerror(int) noexcept {
    return const_cast<char*>("Input/output error");
}

// Standard output and error are both the console; nothing is buffered.
FILE* stdout = nullptr;
FILE* stderr = nullptr;

std::size_t fwrite(const void* data, std::size_t size, std::size_t count, FILE*) {
    console::uefi::write_console(std::string_view(static_cast<const char*>(data), size * count));
    return count;
}

int fputc(int c, FILE*) {
    const char byte = static_cast<char>(c);
    console::uefi::write_console(std::string_view(&byte, 1));
    return static_cast<unsigned char>(byte);
}

int fputs(const char* text, FILE*) {
    console::uefi::write_console(text);
    return 0;
}

int fflush(FILE*) {
    return 0;
}

// Only what the program's own messages use: %s and %%.
int fprintf(FILE* stream, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    int written = 0;
    for (const char* at = format; *at != '\0'; ++at) {
        if (at[0] == '%' && at[1] == 's') {
            const char* text = va_arg(arguments, const char*);
            fputs(text, stream);
            written += static_cast<int>(strlen(text));
            ++at;
            continue;
        }
        if (at[0] == '%' && at[1] == '%') ++at;
        fputc(*at, stream);
        ++written;
    }
    va_end(arguments);
    return written;
}

[[noreturn]] void exit(int) {
    console::uefi::end_program();
}

[[noreturn]] void abort() {
    fputs("quillbarrowdance: stopped by an internal fault\n", stderr);
    console::uefi::end_program();
}

[[noreturn]] void __assert_fail(const char*, const char*, unsigned int, const char*) {
    abort();
}

// Rounding toward minus infinity and toward zero, for values well inside
// the 64-bit range (the game's are screen and clock arithmetic).
double trunc(double x) {
    const double limit = 4503599627370496.0;  // 2^52: past it every double is whole
    if (!(x > -limit && x < limit)) return x;
    return static_cast<double>(static_cast<std::int64_t>(x));
}

double floor(double x) {
    const double whole = trunc(x);
    return whole > x ? whole - 1 : whole;
}

// Static objects need no destructors at the end: the PC starts again.
void* __dso_handle = nullptr;
int __cxa_atexit(void (*)(void*), void*, void*) {
    return 0;
}
int atexit(void (*)()) {
    return 0;
}

}  // extern "C"

// A string_view asked past its end: a fault of the program.
namespace std {
[[noreturn]] void __throw_out_of_range_fmt(const char*, ...) {
    abort();
}
}  // namespace std
