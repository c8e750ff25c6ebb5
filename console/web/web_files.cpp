// The file services of the page: the one item file the page has fetched or
// the player has chosen, kept in the page's own memory and copied over as
// the item reader reads it. The page has no file system, no environment and
// no break key that could end a read.
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "console/files/file_services.h"

// The page's side, in web_library.js.
extern "C" {
double qbd_page_item_bytes();  // the file's length, or -1 when the page has none
std::int32_t qbd_page_read_items(double offset, char* into, std::int32_t bytes);
}

namespace console {

namespace {

// Where the game looks for its items; the page hands its file over as that.
constexpr std::string_view served_name = "nki/classic.nki";

constexpr FileHandle served_file = 0;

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
    const std::int32_t got =
        qbd_page_read_items(read_offset, into.data(), static_cast<std::int32_t>(into.size()));
    read_offset += got;
    return got;
}

void close_file(FileHandle) {}

const char* file_failure_text() {
    return failure_text;
}

}  // namespace console
