// The browser side of the PC services: the page shows the cells whenever the
// game waits and hands over the keys struck; a wait sleeps in the page's
// event loop (the game's blocking calls are suspended and resumed), so an
// idle page does nothing at all.
#include <emscripten.h>

#include <cstdint>
#include <string_view>

#include "console/glyphs.h"
#include "console/services_internal.h"
#include "console/web/key_codes.h"

// The page's side, in web_library.js. qbd_page_sleep is the one call that
// suspends the program.
extern "C" {
void qbd_page_show(const std::uint8_t* cells, std::int32_t bytes);
void qbd_page_sleep(std::int32_t timeout_ms);  // -1: until a key comes
std::int32_t qbd_page_next_key();              // -1 when none is held
double qbd_page_ms_since_midnight();
}

namespace console::web {

namespace {

bool active = false;  // between start_terminal and stop_terminal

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

// Keys the queue has no room for stay with the page.
bool take_page_keys() {
    bool took = false;
    while (detail::queue_free_slots() > 0) {
        const std::int32_t packed = qbd_page_next_key();
        if (packed < 0) break;
        static_cast<void>(detail::queue_key(unpack(packed)));
        took = true;
    }
    return took;
}

}  // namespace

}  // namespace console::web

// What the page asks of the program before it runs: the screen's size, the
// glyphs, the key table and how a key is packed, all kept here so that every
// platform shows and reads the same.
extern "C" {

EMSCRIPTEN_KEEPALIVE std::int32_t qbd_screen_columns() {
    return console::screen_columns;
}

EMSCRIPTEN_KEEPALIVE std::int32_t qbd_screen_rows() {
    return console::screen_rows;
}

EMSCRIPTEN_KEEPALIVE std::int32_t qbd_key_ctrl_flag() {
    return console::web::packed_ctrl;
}

EMSCRIPTEN_KEEPALIVE std::int32_t qbd_key_alt_flag() {
    return console::web::packed_alt;
}

EMSCRIPTEN_KEEPALIVE std::int32_t qbd_key_text_shift() {
    return console::web::packed_text_shift;
}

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

}  // extern "C"

namespace console {

// The page is always there: nothing to set up, and nothing to put back but
// the last look of the screen.
std::int32_t start_terminal(const char*& error_text) {
    error_text = "";
    web::active = true;
    return terminal_started;
}

void stop_terminal() {
    if (!web::active) return;
    qbd_page_show(video_memory().data(), static_cast<std::int32_t>(video_memory().size()));
    web::active = false;
}

namespace detail {

bool backend_active() {
    return web::active;
}

void backend_wait(std::int32_t timeout_ms) {
    qbd_page_show(video_memory().data(), static_cast<std::int32_t>(video_memory().size()));
    if (web::take_page_keys()) return;
    qbd_page_sleep(timeout_ms);
    static_cast<void>(web::take_page_keys());
}

// A page has no text cursor to shape: the game hides it while it plays and
// shows it again only as it leaves, when the page says the game is over.
void backend_show_cursor(bool) {}

std::uint32_t platform_ms_since_midnight() {
    return static_cast<std::uint32_t>(qbd_page_ms_since_midnight());
}

void platform_sleep_ms(std::uint32_t ms) {
    qbd_page_sleep(static_cast<std::int32_t>(ms));
}

// A page has no Ctrl-Break, and Ctrl-C reaches the game as a keystroke: there
// is no break to take over.
void platform_install_break_handlers() {}
void platform_remove_break_handlers() {}

}  // namespace detail

}  // namespace console
