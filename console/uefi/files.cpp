// The file services on the volume the program was started from (the loaded
// image's device), through the Simple File System protocol: a path of
// names from the volume's root, one file open at a time. The failures are
// told in the bare PC's words. There is no environment, so no override.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "console/contract/pc_services.h"
#include "console/files/file_services.h"
#include "console/uefi/firmware.h"
#include "console/uefi/uefi.h"

namespace console {

namespace {

enum class Failure { none, file_not_found, path_not_found, directory, disk, no_volume };
Failure failure = Failure::none;

template <typename Result>
Result failed(Result result, Failure why) {
    failure = why;
    return result;
}

efi::File* root = nullptr;
efi::File* open_one = nullptr;

// The root of the boot volume, opened at the first file call.
efi::File* volume_root() {
    if (root != nullptr) return root;
    efi::BootServices* boot = uefi::firmware.boot;
    void* found = nullptr;
    if (efi::failed(boot->handle_protocol(uefi::firmware.image, &efi::loaded_image_guid, &found)))
        return nullptr;
    const auto* image = static_cast<efi::LoadedImage*>(found);
    if (efi::failed(
            boot->handle_protocol(image->device_handle, &efi::simple_file_system_guid, &found)))
        return nullptr;
    auto* volume = static_cast<efi::SimpleFileSystem*>(found);
    if (efi::failed(volume->open_volume(volume, &root))) root = nullptr;
    return root;
}

// native_name in UCS-2 with backslashes; false when it does not fit or is
// not ASCII. The part before the last backslash, the folder, ends at
// folder_end (0: the root).
constexpr std::size_t longest_name = 260;
bool spell_name(const char* native_name, std::array<char16_t, longest_name + 1>& name,
                std::size_t& folder_end) {
    const std::string_view given(native_name);
    if (given.size() > longest_name) return false;
    folder_end = 0;
    for (std::size_t i = 0; i < given.size(); ++i) {
        const auto byte = static_cast<std::uint8_t>(given[i]);
        if (byte < 0x20 || byte >= 0x7F) return false;
        name[i] = byte == '/' ? u'\\' : static_cast<char16_t>(byte);
        if (name[i] == u'\\') folder_end = i;
    }
    name[given.size()] = u'\0';
    return true;
}

bool is_directory(efi::File* file, bool& directory) {
    // The record holds the file's name after the fixed fields.
    alignas(8) std::array<std::uint8_t, sizeof(efi::FileInfo) + 2 * (longest_name + 1)> info{};
    std::uint64_t size = info.size();
    if (efi::failed(file->get_info(file, &efi::file_info_guid, &size, info.data()))) return false;
    directory =
        (reinterpret_cast<const efi::FileInfo*>(info.data())->attribute & efi::file_directory) != 0;
    return true;
}

// Opens native_name; the file, or nullptr with the reason noted and the
// status test_file gives in status.
efi::File* open_named(const char* native_name, std::int32_t& status) {
    efi::File* volume = volume_root();
    if (volume == nullptr) {
        status = file_refused;
        return failed(nullptr, Failure::no_volume);
    }
    std::array<char16_t, longest_name + 1> name{};
    std::size_t folder_end = 0;
    if (!spell_name(native_name, name, folder_end)) {
        status = file_missing;
        return failed(nullptr, Failure::file_not_found);
    }
    efi::File* file = nullptr;
    const efi::Status opened = volume->open(volume, &file, name.data(), efi::file_mode_read, 0);
    if (opened == efi::not_found) {
        // Told apart as the bare PC tells them: is the folder there?
        status = file_missing;
        if (folder_end == 0) return failed(nullptr, Failure::file_not_found);
        name[folder_end] = u'\0';
        efi::File* folder = nullptr;
        if (efi::failed(volume->open(volume, &folder, name.data(), efi::file_mode_read, 0)))
            return failed(nullptr, Failure::path_not_found);
        bool directory = false;
        const bool known = is_directory(folder, directory);
        folder->close(folder);
        return failed(nullptr,
                      known && directory ? Failure::file_not_found : Failure::path_not_found);
    }
    if (efi::failed(opened)) {
        status = file_refused;
        return failed(nullptr, Failure::disk);
    }
    bool directory = false;
    if (!is_directory(file, directory) || directory) {
        file->close(file);
        status = file_refused;
        return failed(nullptr, directory ? Failure::directory : Failure::disk);
    }
    status = file_found;
    return file;
}

}  // namespace

char native_path_separator() {
    return '\\';
}

const char* find_environment_variable(std::string_view) {
    return nullptr;
}

std::int32_t test_file(const char* native_name) {
    std::int32_t status = file_found;
    efi::File* file = open_named(native_name, status);
    if (file != nullptr) file->close(file);
    return status;
}

FileHandle open_file(const char* native_name) {
    if (open_one != nullptr) return no_file;
    std::int32_t status = file_found;
    open_one = open_named(native_name, status);
    return open_one != nullptr ? 0 : no_file;
}

// A read does not wait for a player, so a break can only be one noted before.
std::int32_t read_file(FileHandle handle, std::span<char> into) {
    if (handle != 0 || open_one == nullptr || break_struck()) return failed(-1, Failure::none);
    std::uint64_t size = into.size();
    if (efi::failed(open_one->read(open_one, &size, into.data()))) return failed(-1, Failure::disk);
    return static_cast<std::int32_t>(size);
}

void close_file(FileHandle) {
    if (open_one != nullptr) open_one->close(open_one);
    open_one = nullptr;
}

const char* file_failure_text() {
    switch (failure) {
        case Failure::none:
            return "";
        case Failure::file_not_found:
            return "File not found";
        case Failure::path_not_found:
            return "Path not found";
        case Failure::directory:
            return "A directory, not a file";
        case Failure::disk:
            return "The disk cannot be read";
        case Failure::no_volume:
            return "The volume the game started from has no file system";
    }
    return "";
}

}  // namespace console
