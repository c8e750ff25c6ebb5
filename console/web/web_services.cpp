// The browser side of the PC services: the page shows the cells whenever the
// game waits and hands over the keys struck; a wait sleeps in the page's
// event loop (the game's blocking calls are suspended and resumed), so an
// idle page does nothing at all.
#include <emscripten.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string_view>

#include "console/emulated_pc/host.h"
#include "console/facts/glyphs.h"
#include "console/web/key_codes.h"

// The page's side, in web_library.js. qbd_page_sleep is the one call that
// suspends the program.
extern "C" {
void qbd_page_start(std::int32_t text_columns);
void qbd_page_aside(const char* text, std::int32_t bytes);
void qbd_page_show(const std::uint8_t* cells, std::int32_t bytes);
void qbd_page_sleep(std::int32_t timeout_ms);  // -1: until a key comes
std::int32_t qbd_page_next_key();              // -1 when none is held
double qbd_page_ms_since_midnight();
}

namespace console::web {

namespace {

// Where asyncify keeps the program's calls while a wait has suspended them
// (web_library.js): in static storage, as deep as the calls down to a wait go.
alignas(8) std::array<std::uint8_t, 8192> suspension_area{};

bool active = false;                  // between host_start and host_stop
const std::uint8_t* cells = nullptr;  // what host_start was given

// The page packs a key in one integer: scan code, Ctrl, Alt, then the key's
// text from bit 10 on.
constexpr std::int32_t packed_ctrl = 1 << 8;
constexpr std::int32_t packed_alt = 1 << 9;
constexpr std::int32_t packed_text_shift = 10;

BiosKey unpack(std::int32_t packed) {
    const KeyDetails details{static_cast<char32_t>(packed >> packed_text_shift),
                             (packed & packed_ctrl) != 0, (packed & packed_alt) != 0};
    return bios_key_of(static_cast<std::uint8_t>(packed & 0xFF), details);
}

// Keys that find no room stay with the page.
std::int32_t take_page_keys(std::span<BiosKey> keys) {
    std::size_t taken = 0;
    while (taken < keys.size()) {
        const std::int32_t packed = qbd_page_next_key();
        if (packed < 0) break;
        keys[taken++] = unpack(packed);
    }
    return static_cast<std::int32_t>(taken);
}

}  // namespace

}  // namespace console::web

// What the page asks of the program before it runs: the glyphs and the key
// table, both kept here so that every platform shows and reads the same.
extern "C" {

EMSCRIPTEN_KEEPALIVE std::uint32_t qbd_glyph(std::int32_t byte) {
    return static_cast<std::uint32_t>(console::cp437_code_point(static_cast<std::uint8_t>(byte)));
}

EMSCRIPTEN_KEEPALIVE std::int32_t qbd_key_count() {
    return static_cast<std::int32_t>(console::web::key_codes.size());
}

// The names are string literals, so they end in a NUL the page can stop at.
EMSCRIPTEN_KEEPALIVE const char* qbd_key_name(std::int32_t index) {
    return console::web::key_codes[static_cast<std::size_t>(index)].code.data();
}

EMSCRIPTEN_KEEPALIVE std::int32_t qbd_key_scan_code(std::int32_t index) {
    return console::web::key_codes[static_cast<std::size_t>(index)].scan_code;
}

// The area asyncify suspends the program's calls in.
EMSCRIPTEN_KEEPALIVE std::uint8_t* qbd_suspension_area() {
    return console::web::suspension_area.data();
}
EMSCRIPTEN_KEEPALIVE std::int32_t qbd_suspension_bytes() {
    return static_cast<std::int32_t>(console::web::suspension_area.size());
}

// The screen's size and the cells' bytes, so that the page lays out what
// the program shows.
EMSCRIPTEN_KEEPALIVE std::int32_t qbd_screen_columns() {
    return console::screen_columns;
}
EMSCRIPTEN_KEEPALIVE std::int32_t qbd_screen_rows() {
    return console::screen_rows;
}
EMSCRIPTEN_KEEPALIVE std::int32_t qbd_video_bytes() {
    return console::video_bytes;
}

// How the page packs a key into the integer qbd_page_next_key hands over.
EMSCRIPTEN_KEEPALIVE std::int32_t qbd_packed_ctrl() {
    return console::web::packed_ctrl;
}
EMSCRIPTEN_KEEPALIVE std::int32_t qbd_packed_alt() {
    return console::web::packed_alt;
}
EMSCRIPTEN_KEEPALIVE std::int32_t qbd_packed_text_shift() {
    return console::web::packed_text_shift;
}

}  // extern "C"

namespace console {

// The page is always there: nothing to set up but what it reads out, and
// nothing to put back but the last look of the screen.
std::int32_t host_start(std::span<const std::uint8_t, video_bytes> given, const ConsoleStart& start,
                        const char*& error_text) {
    error_text = "";
    web::cells = given.data();
    web::active = true;
    qbd_page_start(start.text_columns);
    return console_started;
}

void host_stop() {
    if (!web::active) return;
    qbd_page_show(web::cells, video_bytes);
    web::active = false;
}

// The page fits itself to its window: the game is always seen.
HostKeys host_wait(std::int32_t timeout_ms, std::span<BiosKey> keys) {
    if (web::active) qbd_page_show(web::cells, video_bytes);
    if (const std::int32_t taken = web::take_page_keys(keys); taken > 0) return {taken, false};
    qbd_page_sleep(timeout_ms);
    return {web::take_page_keys(keys), false};
}

// The page's screen reader says it (its live region).
void host_say_aside(std::string_view text) {
    qbd_page_aside(text.data(), static_cast<std::int32_t>(text.size()));
}

// A page has no text cursor to shape: the game hides it while it plays and
// shows it again only as it leaves, when the page says the game is over.
void host_show_cursor(bool) {}

std::uint32_t host_ms_since_midnight() {
    return static_cast<std::uint32_t>(qbd_page_ms_since_midnight());
}

ClockStep host_clock_step(std::uint32_t ms) {
    return timer_tick_step(ms);
}

void host_sleep_ms(std::uint32_t ms) {
    qbd_page_sleep(static_cast<std::int32_t>(ms));
}

// The C library takes the bytes as they are here.
void host_write_report(std::string_view report) {
    std::fwrite(report.data(), 1, report.size(), stdout);
    std::fflush(stdout);
}

// A page has no Ctrl-Break, and Ctrl-C reaches the game as a keystroke: there
// is no break to take over.
void host_install_break_handlers(BreakNote) {}
void host_remove_break_handlers() {}

}  // namespace console
