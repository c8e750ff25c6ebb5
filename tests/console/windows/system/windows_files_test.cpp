// The file services of the Windows side, and the item reader on top of them:
// native paths with backslashes, bytes read as the file holds them, and the
// override found in any case.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <windows.h>

#include <array>
#include <cctype>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "console/contract/pc_services.h"
#include "console/files/file_services.h"
#include "items/item_file.h"

namespace {

std::string padded(std::string name) {
    return name.append(72 - name.size(), ' ');
}

class WindowsFiles : public testing::Test {
  protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("qbd-files-" + std::to_string(GetCurrentProcessId()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_ / "nki");
        before_ = std::filesystem::current_path();
        std::filesystem::current_path(folder_);
    }
    void TearDown() override {
        _putenv("NKI\\Classic.NKI=");
        std::filesystem::current_path(before_);
        std::filesystem::remove_all(folder_);
    }

    static void write(const std::string& name, const std::string& bytes) {
        std::ofstream(name, std::ios::binary) << bytes;
    }

    static std::string two_hundred_lines(const std::string& line_end) {
        std::string text;
        for (int i = 1; i <= 200; ++i) text += "line " + std::to_string(i) + line_end;
        return text;
    }

    std::filesystem::path folder_;
    std::filesystem::path before_;
    items::ItemTable table_{};
};

TEST_F(WindowsFiles, PathsUseTheBackslash) {
    EXPECT_EQ(console::native_path_separator(), '\\');
}

// The folder of the running .exe, whatever the program is called, and not
// the current folder (the fixture moved there): its .exe lies in it.
TEST_F(WindowsFiles, CommandFolderIsTheExesOwn) {
    for (const char* program : {static_cast<const char*>(nullptr), "", "elsewhere\\other.exe"}) {
        SCOPED_TRACE(program == nullptr ? "(none)" : program);
        std::array<char, console::native_path_capacity> folder{};
        ASSERT_TRUE(console::find_command_folder(program, folder));
        const std::filesystem::path found(folder.data());
        EXPECT_NE(found, std::filesystem::current_path());
        EXPECT_TRUE(std::filesystem::exists(found / "unit_tests.exe")) << found;
        EXPECT_NE(std::string(folder.data()).back(), '\\');
    }
    std::array<char, 8> too_small{};
    EXPECT_FALSE(console::find_command_folder(nullptr, too_small));
}

// Binary mode: CR LF and Ctrl-Z reach the reader unchanged.
TEST_F(WindowsFiles, ReadsTheBytesAsTheFileHoldsThem) {
    const std::string bytes = "one\r\ntwo\n\x1a three\r";
    write("bytes.nki", bytes);
    const console::FileHandle file = console::open_file("bytes.nki");
    ASSERT_NE(file, console::no_file);
    std::array<char, 64> into{};
    EXPECT_EQ(console::read_file(file, into), static_cast<std::int32_t>(bytes.size()));
    EXPECT_EQ(std::string(into.data(), bytes.size()), bytes);
    EXPECT_EQ(console::read_file(file, into), 0);
    console::close_file(file);
}

TEST_F(WindowsFiles, TestFileTellsMissingFromRefused) {
    write("here.nki", "x");
    struct Case {
        const char* name;
        std::int32_t found;
    };
    for (const Case c :
         {Case{"here.nki", console::file_found}, Case{"nowhere.nki", console::file_missing},
          Case{"no folder\\x.nki", console::file_missing}, Case{"nki", console::file_refused}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(console::test_file(c.name), c.found);
    }
}

// A device or a pipe has attributes as a file has, and reading one waits
// for a line, a port or a writer. Each is refused before any read, in words:
// ours for a device or a pipe that is there, Windows' own for a pipe that is
// not (English, no line end or full stop after them). The console's names
// are devices too where there is no console to open (as here), and so is a
// device named in Windows' own spelling.
TEST_F(WindowsFiles, DevicesAndPipesAreRefusedInWords) {
    const std::string served = "\\\\.\\pipe\\qbd-served-" + std::to_string(GetCurrentProcessId());
    const HANDLE server = CreateNamedPipeA(served.c_str(), PIPE_ACCESS_OUTBOUND,
                                           PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    struct Case {
        std::string name;
        const char* reason;  // nullptr: Windows' words
    };
    const std::string device = "a device or a pipe, not a file";
    for (const Case& c :
         {Case{"NUL", device.c_str()}, Case{"nul", device.c_str()}, Case{"CON", device.c_str()},
          Case{"CONIN$", device.c_str()}, Case{"CONOUT$", device.c_str()},
          Case{"\\\\.\\CON", device.c_str()}, Case{"PRN", device.c_str()},
          Case{served, device.c_str()}, Case{"\\\\.\\pipe\\qbd-none", nullptr}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(console::test_file(c.name.c_str()), console::file_refused);
        const std::string reason = console::file_failure_text();
        if (c.reason != nullptr) {
            EXPECT_EQ(reason, c.reason);
            continue;
        }
        ASSERT_FALSE(reason.empty());
        EXPECT_EQ(reason.find("Windows error"), std::string::npos) << reason;
        EXPECT_TRUE(std::isalpha(static_cast<unsigned char>(reason.front()))) << reason;
        EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(reason.back()))) << reason;
    }
    CloseHandle(server);

    // A file named through the device namespace is still a file.
    write("plain.nki", "x");
    std::array<char, MAX_PATH> full{};
    ASSERT_NE(GetFullPathNameA("plain.nki", MAX_PATH, full.data(), nullptr), 0u);
    EXPECT_EQ(console::test_file(("\\\\.\\" + std::string(full.data())).c_str()),
              console::file_found);
}

// nki\classic.nki below the current folder, CR LF line ends, read-only
// attribute set as an unzipped file may have it.
TEST_F(WindowsFiles, LoadsTheItemFileBelowTheCurrentFolder) {
    write("nki\\classic.nki", two_hundred_lines("\r\n"));
    ASSERT_NE(SetFileAttributesA("nki\\classic.nki", FILE_ATTRIBUTE_READONLY), 0);
    std::int32_t status = 12345;
    items::load_item_file(200, table_, padded("nki\\classic.nki"), status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(std::string(table_[199].data(), 8), "line 200");
    EXPECT_EQ(table_[199][8], ' ');  // the CR is no part of the line
    SetFileAttributesA("nki\\classic.nki", FILE_ATTRIBUTE_NORMAL);
}

TEST_F(WindowsFiles, OverrideIsFoundInAnyCase) {
    write("mine.nki", two_hundred_lines("\n"));
    const std::string setting = "NKI\\Classic.NKI=" + (folder_ / "mine.nki").string();
    ASSERT_EQ(_putenv(setting.c_str()), 0);
    const char* value = console::find_environment_variable("nki\\classic.nki");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(std::string(value), (folder_ / "mine.nki").string());
    std::int32_t status = 12345;
    items::load_item_file(200, table_, padded("nki\\classic.nki"), status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(console::find_environment_variable("nki\\classic.nk"), nullptr);
}

// An item file that is a named pipe, as a slow writer would feed it: the
// read waits for the writer, and a break ends the wait at once.
class WindowsPipe : public testing::Test {
  protected:
    void SetUp() override {
        name_ = "\\\\.\\pipe\\qbd-pipe-" + std::to_string(GetCurrentProcessId());
        server_ = CreateNamedPipeA(name_.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT,
                                   1, 4096, 4096, 0, nullptr);
        ASSERT_NE(server_, INVALID_HANDLE_VALUE);
        console::install_break_handlers();
        console::begin_break_watch();
        file_ = console::open_file(name_.c_str());
        ASSERT_NE(file_, console::no_file);
    }
    void TearDown() override {
        if (writer_.joinable()) writer_.join();
        console::close_file(file_);
        if (server_ != INVALID_HANDLE_VALUE) CloseHandle(server_);
        console::leave_console({});
    }

  public:
    void write(const std::string& bytes) const {
        DWORD done = 0;
        ASSERT_NE(
            WriteFile(server_, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr), 0);
    }

  protected:
    // After a pause, so that the read is most likely waiting by then; the
    // outcome is the same either way.
    void later(void (*what)(WindowsPipe&)) {
        writer_ = std::thread([this, what] {
            Sleep(100);
            what(*this);
        });
    }

    std::string name_;
    HANDLE server_ = INVALID_HANDLE_VALUE;
    console::FileHandle file_ = console::no_file;
    std::thread writer_;
    std::array<char, 64> into_{};
};

TEST_F(WindowsPipe, WaitsForTheWriterUntilItHasGone) {
    later([](WindowsPipe& pipe) { pipe.write("slow\r\n"); });
    EXPECT_EQ(console::read_file(file_, into_), 6);
    EXPECT_EQ(std::string(into_.data(), 6), "slow\r\n");
    writer_.join();
    CloseHandle(server_);
    server_ = INVALID_HANDLE_VALUE;
    EXPECT_EQ(console::read_file(file_, into_), 0) << "the writer has gone: the end of the file";
}

TEST_F(WindowsPipe, BreakEndsTheWait) {
    later([](WindowsPipe&) { std::raise(SIGBREAK); });
    EXPECT_EQ(console::read_file(file_, into_), -1);
    EXPECT_TRUE(console::break_struck());
    EXPECT_EQ(console::read_file(file_, into_), -1) << "a break from before the call counts too";
}

// A break before the watch began leaves the event set; it must not end a
// later read.
TEST_F(WindowsPipe, BreakFromBeforeTheWatchIsForgotten) {
    std::raise(SIGBREAK);
    console::begin_break_watch();
    later([](WindowsPipe& pipe) { pipe.write("late"); });
    EXPECT_EQ(console::read_file(file_, into_), 4);
    EXPECT_FALSE(console::break_struck());
}

}  // namespace
