/*
 * Runs a libvterm terminal in memory, so that bytes fed to it can be read back as cells. Bytes go
 * in through feed, and libvterm calls back into State while it parses them, which records replies,
 * the two tracked modes and whatever it did not recognise. Cell contents are not mirrored here: at
 * and row_text ask libvterm's screen layer each time. Replies and key bytes share one output
 * buffer, which arrow_key and take_replies have to keep apart.
 */
#include "bench/vterm_screen.h"

#include <vterm.h>

#include <cstdio>
#include <string_view>

namespace bench {

namespace {

constexpr std::size_t samples_kept = 8;

// Makes a sequence fit to print: ESC [ 5 z comes out as \E[5z and byte 0x9b as \x9b. The loop
// variable is unsigned so that bytes from 0x80 up compare as large values, not negative ones.
std::string printable(std::string_view sequence) {
    std::string out;
    for (const unsigned char c : sequence) {
        if (c == 0x1b) {
            out += "\\E";
        } else if (c < 0x20 || c >= 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// A CSI sequence as it came, rebuilt from what the parser hands over.
std::string csi_text(const char* leader, const long args[], int count, const char* intermed,
                     char command) {
    std::string text = "\x1b[";
    if (leader != nullptr) text += leader;
    for (int i = 0; i < count; ++i) {
        // libvterm flags an argument that is followed by a sub-argument, so the separator depends
        // on the previous one: a flagged 4, then 3, gives 4:3, otherwise 4;3.
        if (i > 0) text += CSI_ARG_HAS_MORE(args[i - 1]) ? ':' : ';';
        // An omitted argument stays empty between its separators, where its marker value would
        // print as a number the program never sent.
        if (!CSI_ARG_IS_MISSING(args[i])) text += std::to_string(CSI_ARG(args[i]));
    }
    if (intermed != nullptr) text += intermed;
    text += command;
    return text;
}

int colour_of(const VTermColor& colour, bool foreground) {
    // The default test comes first because the default mark is a flag beside the colour's kind,
    // which the later tests would report instead.
    if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour))
        return -1;
    if (VTERM_COLOR_IS_INDEXED(&colour)) return colour.indexed.idx;
    return -2;
}

}  // namespace

// libvterm holds pointers to this object and to its two callback tables, so it must stay at one
// address. Living behind the unique_ptr, it does so even when the VtermScreen is moved.
struct VtermScreen::State {
    VTerm* terminal = nullptr;
    VTermScreen* screen = nullptr;
    VTermScreenCallbacks callbacks{};
    VTermParserCallbacks fallbacks{};
    bool cursor_visible = true;
    bool alternate = false;
    std::string output;  // what the terminal sent back: replies, keys
    int unknown_count = 0;
    std::vector<std::string> unknown_samples;

    State(int columns, int rows) {
        // libvterm takes rows before columns, the reverse of this class.
        terminal = vterm_new(rows, columns);
        vterm_set_utf8(terminal, 1);
        vterm_output_set_callback(
            terminal,
            [](const char* bytes, std::size_t length, void* user) {
                static_cast<State*>(user)->output.append(bytes, length);
            },
            this);
        screen = vterm_obtain_screen(terminal);
        callbacks.settermprop = [](VTermProp prop, VTermValue* value, void* user) {
            State& state = *static_cast<State*>(user);
            if (prop == VTERM_PROP_CURSORVISIBLE) state.cursor_visible = value->boolean != 0;
            if (prop == VTERM_PROP_ALTSCREEN) state.alternate = value->boolean != 0;
            return 1;
        };
        vterm_screen_set_callbacks(screen, &callbacks, this);
        fallbacks.control = [](unsigned char byte, void* user) {
            static_cast<State*>(user)->unknown(std::string(1, static_cast<char>(byte)));
            return 1;
        };
        // Window operations (the title stack that xterm's smcup and rmcup
        // push and pop) and xterm's save and restore of modes touch no cell,
        // so libvterm's silence on them is no gap.
        fallbacks.csi = [](const char* leader, const long args[], int count, const char* intermed,
                           char command, void* user) {
            if (command == 't' && leader == nullptr && intermed == nullptr) return 1;
            const bool private_mode = leader != nullptr && std::string_view(leader) == "?";
            if ((command == 's' || command == 'r') && private_mode && intermed == nullptr) return 1;
            static_cast<State*>(user)->unknown(csi_text(leader, args, count, intermed, command));
            return 1;
        };
        fallbacks.osc = [](const char* command, std::size_t length, void* user) {
            static_cast<State*>(user)->unknown("\x1b]" + std::string(command, length));
            return 1;
        };
        fallbacks.dcs = [](const char* command, std::size_t length, void* user) {
            static_cast<State*>(user)->unknown("\x1bP" + std::string(command, length));
            return 1;
        };
        vterm_screen_set_unrecognised_fallbacks(screen, &fallbacks, this);
        // Without this there is no second buffer to switch to. The reset comes last, with the
        // callbacks in place, and readies the screen for input.
        vterm_screen_enable_altscreen(screen, 1);
        vterm_screen_reset(screen, 1);
    }
    // Frees the screen too, which belongs to the terminal.
    ~State() { vterm_free(terminal); }
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    void unknown(const std::string& what) {
        ++unknown_count;
        // The count goes on after the samples are full: a ninth unknown makes it 9 while 8 are
        // kept.
        if (unknown_samples.size() < samples_kept) unknown_samples.push_back(printable(what));
    }
};

VtermScreen::VtermScreen(int columns, int rows) : state_(std::make_unique<State>(columns, rows)) {}
VtermScreen::~VtermScreen() = default;
// A moved-from screen has no State, so it may only be destroyed or assigned to.
VtermScreen::VtermScreen(VtermScreen&&) noexcept = default;
VtermScreen& VtermScreen::operator=(VtermScreen&&) noexcept = default;

void VtermScreen::feed(std::string_view bytes) {
    vterm_input_write(state_->terminal, bytes.data(), bytes.size());
}

VtermCell VtermScreen::at(int column, int row) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(state_->screen, VTermPos{row, column}, &cell);
    VtermCell out;
    // An erased cell has 0 here and keeps the default blank. Only the first code point is taken;
    // combining marks are left out.
    if (cell.chars[0] != 0) out.glyph = static_cast<char32_t>(cell.chars[0]);
    out.fg = colour_of(cell.fg, true);
    out.bg = colour_of(cell.bg, false);
    out.bold = cell.attrs.bold != 0;
    out.reverse = cell.attrs.reverse != 0;
    return out;
}

std::string VtermScreen::row_text(int row) const {
    int rows = 0;
    int columns = 0;
    vterm_get_size(state_->terminal, &rows, &columns);
    std::string out;
    for (int column = 0; column < columns; ++column) out += utf8_of(at(column, row).glyph);
    return out;
}

bool VtermScreen::cursor_visible() const {
    return state_->cursor_visible;
}

bool VtermScreen::alternate_screen() const {
    return state_->alternate;
}

std::string VtermScreen::arrow_key(Arrow arrow) const {
    // Indexed by Arrow's value, so the order must match that enum.
    constexpr VTermKey keys[] = {VTERM_KEY_UP, VTERM_KEY_DOWN, VTERM_KEY_LEFT, VTERM_KEY_RIGHT};
    const std::size_t before = state_->output.size();
    vterm_keyboard_key(state_->terminal, keys[static_cast<int>(arrow)], VTERM_MOD_NONE);
    std::string key = state_->output.substr(before);
    // Cuts the key off again so that replies still waiting are untouched: with 6 bytes pending, a
    // 3-byte key is read from offset 6 and the buffer shrinks back to 6.
    state_->output.resize(before);
    return key;
}

std::string VtermScreen::take_replies() {
    std::string out;
    // The swap leaves the buffer empty, so a second call returns nothing until more replies
    // arrive.
    out.swap(state_->output);
    return out;
}

int VtermScreen::unknown_count() const {
    return state_->unknown_count;
}

const std::vector<std::string>& VtermScreen::unknown_samples() const {
    return state_->unknown_samples;
}

}  // namespace bench
