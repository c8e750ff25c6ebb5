// Standard output and error, handles 1 and 2, through the edition's
// write_stream. A lone "\n" goes out as CR LF, as DOS text and the BIOS's
// teletype want; a "\r\n" stays as it is. errno and strerror tell why a
// write failed.
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "console/bios/machine.h"

namespace {

// The streams are told apart by address alone.
FILE streams[3] = {};
bool last_was_cr[3] = {};

std::uint16_t handle_of(const FILE* stream) {
    return static_cast<std::uint16_t>(stream - streams);
}

bool write_text(FILE* stream, const char* text, std::size_t count) {
    const std::uint16_t handle = handle_of(stream);
    static constexpr char crlf[] = "\r\n";
    std::size_t start = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (text[i] == '\n' && !(i > 0 ? text[i - 1] == '\r' : last_was_cr[handle])) {
            if (!bios::write_stream(handle, text + start, static_cast<std::uint16_t>(i - start)) ||
                !bios::write_stream(handle, crlf, 2))
                return false;
            start = i + 1;
        }
    }
    if (count > 0) last_was_cr[handle] = text[count - 1] == '\r';
    return bios::write_stream(handle, text + start, static_cast<std::uint16_t>(count - start));
}

}  // namespace

extern "C" {

namespace {
int last_error = 0;
}

int* __errno_location() noexcept {
    return &last_error;
}

// Only a write fails here, and a full disk is the one failure with words of
// its own.
char* strerror(int error) noexcept {
    return const_cast<char*>(error == ENOSPC ? "No space left on device" : "Input/output error");
}

FILE* stdin = &streams[0];
FILE* stdout = &streams[1];
FILE* stderr = &streams[2];

std::size_t fwrite(const void* data, std::size_t size, std::size_t count, FILE* stream) {
    return write_text(stream, static_cast<const char*>(data), size * count) ? count : 0;
}

int fputc(int c, FILE* stream) {
    const char byte = static_cast<char>(c);
    return write_text(stream, &byte, 1) ? static_cast<unsigned char>(byte) : EOF;
}

int fputs(const char* text, FILE* stream) {
    return write_text(stream, text, std::strlen(text)) ? 0 : EOF;
}

int putchar(int c) {
    return fputc(c, stdout);
}

int puts(const char* text) {
    return fputs(text, stdout) == EOF || fputc('\n', stdout) == EOF ? EOF : 0;
}

int fflush(FILE*) {
    return 0;  // nothing is buffered
}

// Only what the program's own messages use: %s, %d, %u, %x and %%.
int vfprintf(FILE* stream, const char* format, va_list arguments) {
    int written = 0;
    for (const char* at = format; *at != '\0'; ++at) {
        if (*at != '%' || at[1] == '\0') {
            if (fputc(*at, stream) == EOF) return -1;
            ++written;
            continue;
        }
        const char kind = *++at;
        if (kind == 's') {
            const char* text = va_arg(arguments, const char*);
            const std::size_t length = std::strlen(text);
            if (!write_text(stream, text, length)) return -1;
            written += static_cast<int>(length);
        } else if (kind == 'd' || kind == 'u' || kind == 'x') {
            const int value = va_arg(arguments, int);
            const unsigned base = kind == 'x' ? 16 : 10;
            unsigned magnitude = kind == 'd' && value < 0 ? 0U - static_cast<unsigned>(value)
                                                          : static_cast<unsigned>(value);
            char digits[12];
            int length = 0;
            do {
                digits[length++] = "0123456789ABCDEF"[magnitude % base];
                magnitude /= base;
            } while (magnitude != 0);
            if (kind == 'd' && value < 0) digits[length++] = '-';
            while (length > 0) {
                if (fputc(digits[--length], stream) == EOF) return -1;
                ++written;
            }
        } else {
            if (fputc(kind, stream) == EOF) return -1;
            ++written;
        }
    }
    return written;
}

int fprintf(FILE* stream, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const int written = vfprintf(stream, format, arguments);
    va_end(arguments);
    return written;
}

int printf(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const int written = vfprintf(stdout, format, arguments);
    va_end(arguments);
    return written;
}

}  // extern "C"
