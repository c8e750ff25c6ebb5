// The little of the UEFI interfaces this edition calls, declared here: the
// system table, the boot and runtime services it uses, the text console,
// the keyboard (plain and extended), the loaded image and its volume's
// files. Layouts and numbers as UEFI fixes them; every
// service is called with the Microsoft x64 convention.
#pragma once

#include <cstddef>
#include <cstdint>

namespace efi {

// Needed on each function pointer of these tables and on routines the firmware calls back, such as
// count_period: under the System V convention the first argument would be looked for in rdi, while
// the firmware uses rcx.
#define QBD_EFIAPI __attribute__((ms_abi))

using Status = std::uint64_t;
using Handle = void*;
using Event = void*;

inline constexpr Status success = 0;
inline constexpr Status error_bit = std::uint64_t{1} << 63;
// The top bit marks an error and the low bits number it, so this is 0x8000000000000005.
inline constexpr Status buffer_too_small = error_bit | 5;
inline constexpr Status not_ready = error_bit | 6;
inline constexpr Status not_found = error_bit | 14;

// Tests the top bit alone: a warning, which is non-zero with that bit clear, does not count as
// failed. Comparing with success, as read_firmware_key does, is the stricter test.
constexpr bool failed(Status status) {
    return (status & error_bit) != 0;
}

// Sixteen bytes without padding. The first three fields are stored as little-endian integers, so
// 0x964E5B22 lies in memory as 22 5B 4E 96.
struct Guid {
    std::uint32_t first;
    std::uint16_t second;
    std::uint16_t third;
    std::uint8_t rest[8];
};

inline constexpr Guid text_input_ex_guid{
    0xDD9E7534, 0x7762, 0x4698, {0x8C, 0x14, 0xF5, 0x85, 0x17, 0xA6, 0x25, 0xAA}};
inline constexpr Guid loaded_image_guid{
    0x5B1B31A1, 0x9562, 0x11D2, {0x8E, 0x3F, 0x00, 0xA0, 0xC9, 0x69, 0x72, 0x3B}};
inline constexpr Guid simple_file_system_guid{
    0x964E5B22, 0x6459, 0x11D2, {0x8E, 0x39, 0x00, 0xA0, 0xC9, 0x69, 0x72, 0x3B}};
inline constexpr Guid file_info_guid{
    0x09576E92, 0x6D3F, 0x11D2, {0x8E, 0x39, 0x00, 0xA0, 0xC9, 0x69, 0x72, 0x3B}};

// 24 bytes, which puts the first member after the header at offset 24 in each table that begins
// with it.
struct TableHeader {
    std::uint64_t signature;
    std::uint32_t revision;
    std::uint32_t header_size;
    std::uint32_t crc32;
    std::uint32_t reserved;
};

// The two pad bytes are part of the layout: pad1 brings nanosecond to offset 8, and pad2 makes the
// whole 16 bytes.
struct Time {
    std::uint16_t year;
    std::uint8_t month;
    std::uint8_t day;
    std::uint8_t hour;
    std::uint8_t minute;
    std::uint8_t second;
    std::uint8_t pad1;
    std::uint32_t nanosecond;
    std::int16_t time_zone;
    std::uint8_t daylight;
    std::uint8_t pad2;
};

// The text console.
struct TextOutputMode {
    std::int32_t max_mode;
    std::int32_t mode;
    std::int32_t attribute;
    std::int32_t cursor_column;
    std::int32_t cursor_row;
    bool cursor_visible;
};

// Each call takes the interface itself as its first argument, as a method takes this. The firmware
// fills the struct, so the order of members is fixed.
struct TextOutput {
    Status(QBD_EFIAPI* reset)(TextOutput*, bool extended);
    // The text is UTF-16 ended by a 0, which is why choose_glyphs builds an array of two for one
    // glyph.
    Status(QBD_EFIAPI* output_string)(TextOutput*, const char16_t* text);
    Status(QBD_EFIAPI* test_string)(TextOutput*, const char16_t* text);
    Status(QBD_EFIAPI* query_mode)(TextOutput*, std::uint64_t mode, std::uint64_t* columns,
                                   std::uint64_t* rows);
    Status(QBD_EFIAPI* set_mode)(TextOutput*, std::uint64_t mode);
    // Foreground in the low four bits, background above them: 0x07 is grey (7) on black (0).
    Status(QBD_EFIAPI* set_attribute)(TextOutput*, std::uint64_t attribute);
    Status(QBD_EFIAPI* clear_screen)(TextOutput*);
    Status(QBD_EFIAPI* set_cursor_position)(TextOutput*, std::uint64_t column, std::uint64_t row);
    Status(QBD_EFIAPI* enable_cursor)(TextOutput*, bool visible);
    TextOutputMode* mode;
};

// The keyboard: a key as the firmware reports it, and its shift state.
struct InputKey {
    std::uint16_t scan_code;
    char16_t unicode_char;
};

struct KeyState {
    std::uint32_t shift_state;
    std::uint8_t toggle_state;
};

struct KeyData {
    InputKey key;
    KeyState state;
};

struct TextInput {
    Status(QBD_EFIAPI* reset)(TextInput*, bool extended);
    // Returns at once, with not_ready when no key is held, so a caller can drain the keys in a
    // loop and wait on wait_for_key only afterwards.
    Status(QBD_EFIAPI* read_key_stroke)(TextInput*, InputKey* key);
    Event wait_for_key;
};

struct TextInputEx {
    Status(QBD_EFIAPI* reset)(TextInputEx*, bool extended);
    Status(QBD_EFIAPI* read_key_stroke_ex)(TextInputEx*, KeyData* key);
    Event wait_for_key_ex;
    void* set_state;
    void* register_key_notify;
    void* unregister_key_notify;
};

// Events and timers.
using EventNotify = void(QBD_EFIAPI*)(Event, void* context);
// Alone it makes a timer that wait_for_event can wait on. Joined with event_notify_signal it makes
// one that runs its notify routine instead, and wait_for_event refuses such an event.
inline constexpr std::uint32_t event_timer = 0x80000000;
inline constexpr std::uint32_t event_notify_signal = 0x00000200;
// Above the level ordinary application code runs at, so a notify routine can interrupt that code;
// what the two share must allow for it, as the volatile periods does.
inline constexpr std::uint64_t tpl_callback = 8;
enum TimerDelay : std::uint32_t { timer_cancel = 0, timer_periodic = 1, timer_relative = 2 };

// Services declared void* hold their places: each pointer takes 8 bytes, and leaving out raise_tpl
// would move create_event from offset 80 to 72, so that a call would reach another service.
struct BootServices {
    TableHeader header;
    void* raise_tpl;
    void* restore_tpl;
    void* allocate_pages;
    void* free_pages;
    void* get_memory_map;
    void* allocate_pool;
    void* free_pool;
    Status(QBD_EFIAPI* create_event)(std::uint32_t type, std::uint64_t notify_tpl,
                                     EventNotify notify, void* context, Event* event);
    // The time is in units of 100 ns, so a millisecond is 10000 and a wait of 250 ms is 2500000.
    // With timer_relative it counts from now and fires once.
    Status(QBD_EFIAPI* set_timer)(Event, TimerDelay type, std::uint64_t trigger_time);
    // Blocks until one of the count events is signalled and puts that event's position in the
    // array into index.
    Status(QBD_EFIAPI* wait_for_event)(std::uint64_t count, Event* events, std::uint64_t* index);
    void* signal_event;
    Status(QBD_EFIAPI* close_event)(Event);
    void* check_event;
    void* install_protocol_interface;
    void* reinstall_protocol_interface;
    void* uninstall_protocol_interface;
    Status(QBD_EFIAPI* handle_protocol)(Handle, const Guid* protocol, void** interface);
    void* reserved;
    void* register_protocol_notify;
    void* locate_handle;
    void* locate_device_path;
    void* install_configuration_table;
    void* load_image;
    void* start_image;
    void* exit;
    void* unload_image;
    void* exit_boot_services;
    void* get_next_monotonic_count;
    Status(QBD_EFIAPI* stall)(std::uint64_t microseconds);
    // The timeout is in seconds, and 0 turns the watchdog off.
    Status(QBD_EFIAPI* set_watchdog_timer)(std::uint64_t timeout, std::uint64_t code,
                                           std::uint64_t data_size, const char16_t* data);
};

enum ResetType : std::uint32_t { reset_cold = 0, reset_warm = 1, reset_shutdown = 2 };

struct RuntimeServices {
    TableHeader header;
    // The capabilities may be null, as start_clock passes them.
    Status(QBD_EFIAPI* get_time)(Time* time, void* capabilities);
    void* set_time;
    void* get_wakeup_time;
    void* set_wakeup_time;
    void* set_virtual_address_map;
    void* convert_pointer;
    void* get_variable;
    void* get_next_variable_name;
    void* set_variable;
    void* get_next_high_monotonic_count;
    // Has no status to return, since control does not come back from a reset.
    void(QBD_EFIAPI* reset_system)(ResetType type, Status status, std::uint64_t data_size,
                                   const void* data);
};

struct SystemTable {
    TableHeader header;
    const char16_t* firmware_vendor;
    // Four bytes of padding follow, as the handle after it must be aligned to 8: it lies at offset
    // 40, not 36.
    std::uint32_t firmware_revision;
    Handle console_in_handle;
    TextInput* con_in;
    Handle console_out_handle;
    TextOutput* con_out;
    Handle standard_error_handle;
    TextOutput* std_err;
    RuntimeServices* runtime_services;
    BootServices* boot_services;
    std::uint64_t configuration_table_entries;
    void* configuration_table;
};

// The image the firmware started, and the volume it came from.
struct LoadedImage {
    std::uint32_t revision;
    Handle parent_handle;
    SystemTable* system_table;
    // The handle to ask for simple_file_system_guid when files are wanted from the volume the
    // image came from.
    Handle device_handle;
    void* file_path;
    void* reserved;
    std::uint32_t load_options_size;
    void* load_options;
    void* image_base;
    std::uint64_t image_size;
};

inline constexpr std::uint64_t file_mode_read = 1;
inline constexpr std::uint64_t file_directory = 0x10;

struct File {
    std::uint64_t revision;
    // The name is taken relative to the file it is called on, normally a directory. What it opens
    // must be given to close.
    Status(QBD_EFIAPI* open)(File*, File** opened, const char16_t* name, std::uint64_t mode,
                             std::uint64_t attributes);
    Status(QBD_EFIAPI* close)(File*);
    void* remove;
    // On entry size is the room in buffer in bytes, on return the bytes read; at the end of a file
    // it succeeds with 0.
    Status(QBD_EFIAPI* read)(File*, std::uint64_t* size, void* buffer);
    void* write;
    void* get_position;
    void* set_position;
    // When the buffer is too small this returns buffer_too_small and leaves the size needed in
    // size, so a second call can succeed.
    Status(QBD_EFIAPI* get_info)(File*, const Guid* type, std::uint64_t* size, void* buffer);
};

struct FileInfo {
    std::uint64_t size;
    std::uint64_t file_size;
    std::uint64_t physical_size;
    Time create_time;
    Time last_access_time;
    Time modification_time;
    std::uint64_t attribute;
    // The name runs on past this one element, so sizeof(FileInfo) is not enough room. It starts at
    // offset 80: a name of 11 characters and its 0 need 80 + 24 = 104 bytes.
    char16_t file_name[1];
};

struct SimpleFileSystem {
    std::uint64_t revision;
    Status(QBD_EFIAPI* open_volume)(SimpleFileSystem*, File** root);
};

}  // namespace efi
