/*
 * Loads one description through terminfo and answers lookups from it. load_terminfo must succeed
 * before the capabilities and key strings are read, as the lookups go to the description terminfo
 * holds as current. Strings are copied into one fixed pool, so they outlive unload_terminfo and
 * last until forget_terminfo_strings lets later copies overwrite them. Expansions go to a buffer
 * of their own and use up no pool room.
 */
#include "console/unix/terminfo.h"

#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "console/unix/capability_text.h"
#include "console/unix/key_table.h"

// Last: its macros would clash with names above.
#include <term.h>

namespace console::terminal {

namespace {

// Capability strings copied without their padding marks.
std::array<char, 4096> capability_pool{};
// The offset of the first free byte: a copy of 5 characters at 0 moves it to 6, past the NUL.
std::size_t pool_used = 0;
std::array<char, 256> expanded{};

// A capability that takes numbers, absent where it would read a string:
// handed a number, tiparm would follow it as a pointer.
const char* numeric_string(const char* name) {
    // The copy is made before the check, so a string turned down here still keeps its place in the
    // pool.
    const char* value = terminfo_string(name);
    return value != nullptr && !reads_a_string(value) ? value : nullptr;
}

// tigetflag gives 0 for an absent flag and -1 for a name that is no flag; both count as no.
bool flag(const char* name) {
    return tigetflag(name) > 0;
}

}  // namespace

/*
 * setupterm reports a TERM that is unset, empty or longer than any name it
 * takes as it does a missing database. Whether the database is there is
 * told by a description that every one holds.
 */
TerminfoLoad load_terminfo() {
    const char* term = std::getenv("TERM");
    if (term == nullptr || *term == '\0') return TerminfoLoad::not_set;
    int status = 0;
    // With a status to fill in, setupterm returns on failure; given none, it would print a message
    // and exit.
    if (setupterm(nullptr, STDOUT_FILENO, &status) == 0) return TerminfoLoad::loaded;
    if (status == 1) return TerminfoLoad::hardcopy;
    if (status == 0) return TerminfoLoad::unknown;
    // Only a status of -1 comes this far. If "dumb" loads, the database is there, and the probe is
    // let go so that no lookup answers from it.
    if (setupterm("dumb", STDOUT_FILENO, &status) != 0) return TerminfoLoad::no_database;
    unload_terminfo();
    return TerminfoLoad::unknown;
}

void unload_terminfo() {
    if (cur_term != nullptr) del_curterm(cur_term);
}

// Pointers handed out earlier stay readable but soon show other strings, so their holders must
// read them anew.
void forget_terminfo_strings() {
    pool_used = 0;
}

const char* terminfo_string(const char* name) {
    const char* value = tigetstr(name);
    // tigetstr returns -1 as a pointer for a name that is no string capability; reading through it
    // would crash.
    if (value == nullptr || value == reinterpret_cast<const char*>(-1) || *value == '\0')
        return nullptr;
    char* copy = capability_pool.data() + pool_used;
    const std::size_t room = capability_pool.size() - pool_used;
    const std::size_t length = copy_without_padding(value, copy, room);
    if (length == does_not_fit) return nullptr;
    // Moved only after a copy that fits, so a string too long leaves the room to shorter ones
    // after it.
    pool_used += length + 1;
    return copy;
}

std::int32_t terminfo_number(const char* name) {
    return tigetnum(name);
}

std::string_view expand_capability(const char* format, std::int32_t first, std::int32_t second) {
    if (format == nullptr) return {};
    // A cup of ESC[%i%p1%d;%p2%dH with 4 and 9 gives ESC[5;10H, as %i counts from one.
    const char* result = tiparm(format, first, second, 0, 0, 0, 0, 0, 0, 0);
    if (result == nullptr) return {};
    const std::size_t length = copy_without_padding(result, expanded.data(), expanded.size());
    if (length == does_not_fit) return {};
    return {expanded.data(), length};
}

TerminalCapabilities read_presenter_capabilities() {
    TerminalCapabilities found;
    found.clear_all = terminfo_string("clear");
    found.move_to = numeric_string("cup");
    found.go_home = terminfo_string("home");
    found.to_column = numeric_string("hpa");
    found.to_row = numeric_string("vpa");
    found.line_start = terminfo_string("cr");
    found.down_one = terminfo_string("cud1");
    found.up_one = terminfo_string("cuu1");
    found.left_one = terminfo_string("cub1");
    found.right_one = terminfo_string("cuf1");
    found.down_many = numeric_string("cud");
    found.up_many = numeric_string("cuu");
    found.left_many = numeric_string("cub");
    found.right_many = numeric_string("cuf");
    found.repeat_glyph = numeric_string("rep");
    found.plain = terminfo_string("sgr0");
    found.bold_on = terminfo_string("bold");
    found.ansi_foreground = numeric_string("setaf");
    found.ansi_background = numeric_string("setab");
    found.pc_foreground = numeric_string("setf");
    found.pc_background = numeric_string("setb");
    found.hide_cursor = terminfo_string("civis");
    found.show_cursor = terminfo_string("cnorm");
    const ModePair insert_mode = mode_pair(terminfo_string("smir"), terminfo_string("rmir"));
    found.insert_on = insert_mode.on;
    found.insert_off = insert_mode.off;
    found.insert_one = terminfo_string("ich1");
    found.insert_many = numeric_string("ich");
    found.colour_count = tigetnum("colors");
    // Exactly 256 colours is still a palette, and a missing count, below 0, fails the test too. Tc
    // alone sets says_24bit but not direct_colour.
    found.direct_colour = found.colour_count > 256 || flag("RGB");
    found.says_24bit = found.direct_colour || flag("Tc");
    found.background_erase = flag("bce");
    found.auto_margins = flag("am");
    found.deferred_wrap = flag("xenl");
    found.expand = expand_capability;
    return found;
}

std::size_t read_key_strings(std::span<TerminfoKey> into) {
    std::size_t count = 0;
    for (const KeyMapRow& row : key_map) {
        if (count == into.size()) break;
        const char* sequence =
            row.terminfo_name != nullptr ? terminfo_string(row.terminfo_name) : nullptr;
        // Keys without a name or a string leave no gap, so count can be below the number of rows.
        // The sequences point into the pool.
        if (sequence != nullptr) into[count++] = {row.key, sequence};
    }
    return count;
}

}  // namespace console::terminal
