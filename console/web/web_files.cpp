// The file services of the page: the one item file the page has fetched or
// the player has chosen, copied over as the item reader reads it. A chosen
// file is read by the browser a part at a time, as the reader comes to it:
// a read waits (the program sleeps) until the page has that part. The page
// has no file system, no environment and no break key that could end a read.
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "console/files/file_services.h"

// The page's side, in web_library.js.
extern "C" {
double qbd_page_item_bytes();  // the file's length, or -1 when the page has none
// How many bytes came, or one of the two below.
std::int32_t qbd_page_read_items(double offset, char* into, std::int32_t bytes);
void qbd_page_sleep(std::int32_t timeout_ms);  // web_services.cpp's wait
}

namespace console {

namespace {

// Where the game looks for its items; the page hands its file over as that.
constexpr std::string_view served_name = "nki/classic.nki";

constexpr FileHandle served_file = 0;

constexpr std::int32_t still_reading = -1;  // the page wakes the program once it has them
constexpr std::int32_t unreadable = -2;     // the browser could not read the file

const char* failure_text = "";
double read_offset = 0;  // the next byte of the open file

template <typename Result>
Result failed(Result result, const char* why) {
    failure_text = why;
    return result;
}

bool served(const char* native_name) {
    return native_name == served_name && qbd_page_item_bytes() >= 0;
}

}  // namespace

char native_path_separator() {
    return '/';
}

const char* find_environment_variable(std::string_view) {
    return nullptr;
}

std::int32_t test_file(const char* native_name) {
    return served(native_name) ? file_found : failed(file_missing, "No such file or directory");
}

FileHandle open_file(const char* native_name) {
    if (!served(native_name)) return failed(no_file, "No such file or directory");
    read_offset = 0;
    return served_file;
}

std::int32_t read_file(FileHandle file, std::span<char> into) {
    if (file != served_file) return failed(-1, "Bad file descriptor");
    const auto bytes = static_cast<std::int32_t>(into.size());
    std::int32_t got = qbd_page_read_items(read_offset, into.data(), bytes);
    for (; got == still_reading; got = qbd_page_read_items(read_offset, into.data(), bytes))
        qbd_page_sleep(-1);
    if (got == unreadable) return failed(-1, "the file could not be read");
    read_offset += got;
    return got;
}

void close_file(FileHandle) {}

const char* file_failure_text() {
    return failure_text;
}

}  // namespace console
