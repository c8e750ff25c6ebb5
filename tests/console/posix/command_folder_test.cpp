// The folder of the running command on Unix, found as the shell found the
// command: through a path, or along PATH, with links and dots resolved.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "console/files/file_services.h"

namespace {

namespace fs = std::filesystem;

class CommandFolder : public testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the six X's in place, so it needs a writable string, and pattern holds
        // the real folder name afterwards.
        std::string pattern = (fs::temp_directory_path() / "qbd-command-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        // The temporary folder may itself lie behind a link. The expected folders are compared as
        // text with resolved paths, so the root has to be resolved first.
        root_ = fs::canonical(pattern);
        before_ = fs::current_path();
        const char* path = getenv("PATH");
        // The value is copied because a later setenv may invalidate the pointer from getenv. An
        // unset PATH leaves the optional empty, which tells TearDown to unset it again.
        if (path != nullptr) saved_path_ = path;
        fs::create_directories(root_ / "real");
        fs::create_directories(root_ / "links");
        fs::create_directories(root_ / "plain");
        fs::create_directories(root_ / "dir" / "game");  // a folder named like the game
        write_program("real/game", 0755);
        write_program("plain/game", 0644);  // not executable: the shell passes it by
        fs::create_symlink(root_ / "real" / "game", root_ / "links" / "game");
        // Relative programs and empty PATH entries are looked up from here, which is why those
        // cases expect "real".
        fs::current_path(root_ / "real");
    }
    void TearDown() override {
        // The process steps out of the test folder before that folder is deleted.
        fs::current_path(before_);
        if (saved_path_)
            setenv("PATH", saved_path_->c_str(), 1);
        else
            unsetenv("PATH");
        fs::remove_all(root_);
    }

    void write_program(const std::string& name, mode_t mode) {
        const fs::path path = root_ / name;
        std::ofstream(path) << "#!/bin/sh\n";
        // The stream is a temporary and has closed the file by now. chmod then sets the mode
        // exactly, whatever the umask made of it at creation.
        ASSERT_EQ(chmod(path.c_str(), mode), 0);
    }

    // The folder found for program, or nothing when none is.
    static std::optional<std::string> folder_of(const char* program) {
        std::array<char, console::native_path_capacity> into{};
        if (!console::find_named_command_folder(program, into)) return std::nullopt;
        return std::string(into.data());
    }

    fs::path root_;
    fs::path before_;
    std::optional<std::string> saved_path_;
};

// The root's name is known only at run time, so a row holds "@" or a relative folder and the test
// fills in the rest. An empty folder means that the search must fail.
struct FolderCase {
    const char* reason;
    std::string program;  // "@" stands for the test's own folder
    std::string search_path;
    std::optional<std::string> folder;  // relative to the test folder
};

TEST_F(CommandFolder, FindsTheCommandAsTheShellDoes) {
    const std::string r = root_.string();
    const std::vector<FolderCase> cases = {
        {"a path through a link", "@/links/game", "/nowhere", "real"},
        {"a relative path with dots", "../links/../real/game", "/nowhere", "real"},
        {"a path needs no PATH", "./game", "", "real"},
        {"the first program along PATH", "game", r + "/links:" + r + "/plain", "real"},
        {"a file that is no program is passed by", "game", r + "/plain:" + r + "/links", "real"},
        {"a folder of that name is passed by", "game", r + "/dir:" + r + "/links", "real"},
        {"an empty entry is the current folder", "game", "/nowhere::/elsewhere", "real"},
        {"an empty entry at the end too", "game", "/nowhere:", "real"},
        {"no program of that name along PATH", "game", r + "/plain:" + r + "/dir", std::nullopt},
        {"a path to nothing", "@/real/gone", r + "/real", std::nullopt},
        {"an empty name", "", r + "/real", std::nullopt},
    };
    for (const FolderCase& c : cases) {
        SCOPED_TRACE(c.reason);
        std::string program = c.program;
        if (program.starts_with('@')) program.replace(0, 1, r);
        // PATH belongs to the whole process: each row overwrites the last one's value, and
        // TearDown puts the first one back.
        setenv("PATH", c.search_path.c_str(), 1);
        const std::optional<std::string> want =
            c.folder ? std::optional((root_ / *c.folder).string()) : std::nullopt;
        EXPECT_EQ(folder_of(program.c_str()), want);
    }
}

TEST_F(CommandFolder, FindsNothingWithoutANameOrAPath) {
    EXPECT_EQ(folder_of(nullptr), std::nullopt);
    unsetenv("PATH");
    EXPECT_EQ(folder_of("game"), std::nullopt);
    EXPECT_EQ(folder_of("./game"), (root_ / "real").string()) << "a path needs no PATH";
}

// The folder and its NUL must fit, or nothing is found.
TEST_F(CommandFolder, RefusesRoomTooSmall) {
    // The two sizes tried are one byte apart. For a folder of 20 characters, 20 bytes are refused
    // and 21 are enough.
    const std::string folder = (root_ / "real").string();
    std::vector<char> into(folder.size(), '~');
    EXPECT_FALSE(console::find_named_command_folder("./game", into));
    into.resize(folder.size() + 1);
    ASSERT_TRUE(console::find_named_command_folder("./game", into));
    EXPECT_EQ(std::string(into.data()), folder);
}

}  // namespace
