#include "items/item_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "console/files/file_services.h"
#include "tests/support/environment_variables.h"
#include "tests/support/working_folder.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#endif

namespace {

using items::ItemEntry;
using items::ItemTable;
using test_support::clear_environment;
using test_support::InFolder;
using test_support::set_environment;

// No line in these tests contains this byte, so an entry of 72 of them was not written by the
// load.
constexpr char sentinel = '~';

// Blank-fills a name to the 72 bytes of the game's fixed-width names. The name must not be longer
// than that, as the unsigned difference would wrap round.
std::string padded(std::string name) {
    return name.append(72 - name.size(), ' ');
}

// The length is passed along because entries have no terminator and may hold NUL bytes, which must
// take part in the comparison.
std::string entry_text(const ItemEntry& entry) {
    return std::string(entry.data(), entry.size());
}

// What entry i must hold for a line: its first 72 bytes, blank-filled.
std::string expected_entry(const std::string& line) {
    // substr stops at the end of a short line, so the fill below is never negative: 100 characters
    // give 72 and no blanks, "x" gives one and 71 blanks.
    std::string text = line.substr(0, 72);
    return text.append(72 - text.size(), ' ');
}

// Lines "item 1" .. "item n", each ended by eol (none after the last when
// last_eol is false).
std::string numbered(std::int32_t n, const std::string& eol = "\n", bool last_eol = true) {
    std::string text;
    for (std::int32_t i = 1; i <= n; ++i) {
        text += "item " + std::to_string(i);
        if (i < n || last_eol) text += eol;
    }
    return text;
}

// The lines that numbered(n) writes, without their ends, for use as the expected entries.
std::vector<std::string> numbered_lines(std::int32_t n) {
    std::vector<std::string> lines;
    for (std::int32_t i = 1; i <= n; ++i) lines.push_back("item " + std::to_string(i));
    return lines;
}

// Tells whether the file a load read was closed again. On Unix the lowest
// free descriptor is the same as before the load; on Windows an open file
// cannot be deleted.
class ClosedCheck {
  public:
    // Construct this before the load, since it records the state that closed() compares with.
    ClosedCheck() {
#ifndef _WIN32
        free_before_ = lowest_free_descriptor();
#endif
    }

    [[nodiscard]] bool closed([[maybe_unused]] const std::string& path) const {
#ifdef _WIN32
        std::error_code error;
        // The check deletes the file here, so ask it only once the file is no longer needed.
        std::filesystem::remove(path, error);
        return !error;
#else
        // If 3 was free before and the load left its file open on 3, the probe now gets 4.
        return lowest_free_descriptor() == free_before_;
#endif
    }

  private:
#ifndef _WIN32
    static int lowest_free_descriptor() {
        // open hands out the lowest free number, and closing it at once gives the number back, so
        // probing changes nothing.
        const int probe = open("/dev/null", O_RDONLY | O_CLOEXEC);
        close(probe);
        return probe;
    }
    int free_before_ = -1;
#endif
};

// Gives each test an empty folder, a table full of the marker byte and helpers to write, load and
// compare. Teardown also clears the override, so no test inherits the file name another one set.
class ItemFile : public testing::Test {
  protected:
    // A folder of its own: tests of other builds may run at the same time.
    void SetUp() override {
        std::random_device random;
        // create_directory returns false for a name already in use, so folder_ is set only to a
        // folder made here. After 100 failed tries it stays empty.
        for (int attempt = 0; attempt < 100 && folder_.empty(); ++attempt) {
            const std::filesystem::path folder =
                std::filesystem::temp_directory_path() / ("qbd-items-" + std::to_string(random()));
            if (std::filesystem::create_directory(folder)) folder_ = folder;
        }
        // A failure here skips the test body but not TearDown, which is why TearDown checks for an
        // empty folder_ too.
        ASSERT_FALSE(folder_.empty());
        for (ItemEntry& entry : table_) entry.fill(sentinel);
    }
    void TearDown() override {
        // Unix environment names are case-sensitive, so the two spellings the tests set are two
        // variables there and both must go.
        clear_environment("nki\\classic.nki");
        clear_environment("NKI\\Classic.NKI");
        if (!folder_.empty()) std::filesystem::remove_all(folder_);
    }

    // Any folder within the name must already exist. The stream is a temporary that closes at the
    // end of its statement, so the bytes are on file before the path is returned. Binary mode
    // keeps line ends as given.
    std::string write_file(const std::string& name, const std::string& bytes) {
        const std::string path = (folder_ / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // The starting status is a value no test expects, so a load that forgets to set it is noticed.
    // The path is padded and must therefore fit in 72 bytes.
    std::int32_t load(std::int32_t count, const std::string& path) {
        std::int32_t status = 12345;
        items::load_item_file(count, table_, padded(path), status);
        return status;
    }

    // Entries 1..lines.size() hold the lines; every later one is untouched.
    void expect_entries(const std::vector<std::string>& lines) {
        // Runs over the whole table, not just the expected lines, to catch writes past the last
        // one. An empty list thus demands that nothing was written.
        for (std::size_t i = 0; i < table_.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "entry " << i + 1);
            const std::string want =
                i < lines.size() ? expected_entry(lines[i]) : std::string(72, sentinel);
            ASSERT_EQ(entry_text(table_[i]), want);
        }
    }

    std::filesystem::path folder_;
    ItemTable table_{};
};

// One file's bytes, how many entries to ask for, and the outcome. Status 0 means that all the
// entries asked for were filled, -1 that the file ended first. Entries filled before the end still
// count.
struct LoadCase {
    const char* reason;
    std::string bytes;
    std::int32_t count;
    std::int32_t status;
    std::vector<std::string> lines;  // entries 1..n; later entries keep their contents
};

std::vector<LoadCase> load_cases() {
    const std::string long_1100(1100, 'L');
    const std::string crs = "first\rsecond\rthird\rfourth\rfifth\rsixth\rseventh\reighth\rninth\r";
    const std::string split_crlf = std::string(16383, 'a') + "\r\nsecond\n";
    std::vector<std::string> lines_149 = numbered_lines(149);
    std::vector<std::string> lines_200_cut = numbered_lines(199);
    lines_200_cut.push_back("item 200 cut");
    return {
        {"200 lines", numbered(200), 200, 0, numbered_lines(200)},
        {"the 200th line needs no line end", numbered(200, "\n", false), 200, 0,
         numbered_lines(200)},
        {"199 lines end the file before entry 200", numbered(199), 200, -1, numbered_lines(199)},
        {"lines after the 200th are never read", numbered(200) + numbered(50, "\n") + "\x1a\r", 200,
         0, numbered_lines(200)},
        {"an empty file ends at the first line", "", 200, -1, {}},
        {"long lines are cut at 72; the next entry is the next line",
         std::string(100, 'x') + "\n" + long_1100 + "\nnext\n",
         3,
         0,
         {std::string(100, 'x'), long_1100, "next"}},
        {"short and empty lines are blank-filled",
         "ten chars!\n\n\nx\n",
         4,
         0,
         {"ten chars!", "", "", "x"}},
        {"LF and CR LF endings mix",
         "one\r\ntwo\nthree\r\nfour\n",
         4,
         0,
         {"one", "two", "three", "four"}},
        {"lone CRs are characters: one long line", crs, 2, -1, {crs.substr(0, crs.size() - 1)}},
        {"a CR inside a line stays", "ab\rcd\n", 1, 0, {"ab\rcd"}},
        {"a CR as the last byte is dropped", "ab\ncd\r", 2, 0, {"ab", "cd"}},
        {"a dropped last CR makes no line", "ab\n\r", 2, -1, {"ab"}},
        {"a CR before Ctrl-Z is a character", "ab\r\x1a", 2, -1, {"ab\r"}},
        {"tab, form feed, NUL and high bytes are stored unchanged",
         std::string("a\tb\fc\0d\x80\xff\n", 10),
         1,
         0,
         {std::string("a\tb\fc\0d\x80\xff", 9)}},
        {"Ctrl-Z at the start of line 150 ends the file", numbered(149) + "\x1aitem 150\n", 200, -1,
         lines_149},
        {"Ctrl-Z inside line 200 cuts it", numbered(199) + "item 200 cut\x1a more\nitem 201\n", 200,
         0, lines_200_cut},
        {"a CR LF split across two blocks still ends the line",
         split_crlf,
         2,
         0,
         {std::string(72, 'a'), "second"}},
        {"a line across two blocks keeps its characters in order",
         std::string(16379, 'x') + "\n0123456789abcdef\n",
         2,
         0,
         {std::string(16379, 'x'), "0123456789abcdef"}},
        {"count 0 opens and closes, reads nothing", numbered(3), 0, 0, {}},
    };
}

TEST_F(ItemFile, LoadFollowsTheByteRules) {
    for (const LoadCase& c : load_cases()) {
        SCOPED_TRACE(c.reason);
        // The cases share one table, so what the last case wrote must be wiped or it would look
        // like a stray write of this one.
        for (ItemEntry& entry : table_) entry.fill(sentinel);
        const std::string path = write_file("case.nki", c.bytes);
        // Taken after the file is written and before it is loaded, so only the load can change the
        // outcome.
        const ClosedCheck check;
        EXPECT_EQ(load(c.count, path), c.status);
        EXPECT_TRUE(check.closed(path)) << "the file was closed";
        expect_entries(c.lines);
    }
}

// The file is created with a forward slash and asked for with a backslash, so the loader has to
// take the backslash as a folder separator on every system.
TEST_F(ItemFile, GameNameIsRelativeWithBackslash) {
    std::filesystem::create_directory(folder_ / "nki");
    write_file("nki/classic.nki", numbered(200));
    std::int32_t status = 12345;
    {
        // The relative name is looked up while this object lives, and the block ends it before the
        // results are checked.
        const InFolder in_folder(folder_);
        items::load_item_file(200, table_, padded("nki\\classic.nki"), status);
    }
    EXPECT_EQ(status, 0);
    expect_entries(numbered_lines(200));
}

// The variable's name differs in case from the name asked for, which also has two leading blanks.
// Only the file named by the variable holds this text, so finding it proves that the override was
// used.
TEST_F(ItemFile, EnvironmentNamesTheFileInAnyLetterCase) {
    const std::string path = write_file("elsewhere.nki", "from the environment\n");
    ASSERT_TRUE(set_environment("NKI\\Classic.NKI", path.c_str()));
    std::int32_t status = 12345;
    items::load_item_file(1, table_, padded("  nki\\classic.nki"), status);
    EXPECT_EQ(status, 0) << "blanks trimmed, then the override applies";
    expect_entries({"from the environment"});
}

#ifndef _WIN32
// Names that only Unix takes: a backslash and blanks at the ends are part of
// a file's name there.
TEST_F(ItemFile, EnvironmentValueIsANativePathAsItStands) {
    // A backslash in the value is part of a Linux file name, not a separator.
    const std::string path = write_file("odd\\name.nki", "backslash kept\n");
    // Were the backslash turned into a separator, the loader would look for a file in a folder
    // "odd" that does not exist.
    ASSERT_TRUE(set_environment("nki\\classic.nki", path.c_str()));
    std::int32_t status = 12345;
    items::load_item_file(1, table_, padded("nki\\classic.nki"), status);
    EXPECT_EQ(status, 0);
    expect_entries({"backslash kept"});
}

// The game asks for the override once and decides itself; the named load
// then reads the name as it stands, whatever the environment says.
TEST_F(ItemFile, OverrideIsFoundApartFromTheNamedLoad) {
    std::filesystem::create_directory(folder_ / "nki");
    write_file("nki/classic.nki", "from the folder\n");
    const std::string elsewhere = write_file("elsewhere.nki", "from the environment\n");
    // With neither spelling set there is no override, which is reported as a null pointer.
    EXPECT_EQ(items::find_item_file_override(padded("nki\\classic.nki")), nullptr);
    ASSERT_EQ(setenv("NKI\\Classic.NKI", elsewhere.c_str(), 1), 0);
    const char* found = items::find_item_file_override(padded("  nki\\classic.nki"));
    ASSERT_NE(found, nullptr) << "blanks trimmed, letters in any case";
    // Compares the characters, not the two addresses.
    EXPECT_EQ(std::string(found), elsewhere);

    std::int32_t status = 12345;
    {
        // Both files exist and differ in text, and the override is still set, so the table shows
        // which of the two was read.
        const InFolder in_folder(folder_);
        items::load_named_item_file(1, table_, padded("nki\\classic.nki"), status);
    }
    EXPECT_EQ(status, 0);
    expect_entries({"from the folder"});
}

// A path named on the command line is this system's own: the blanks and the
// backslash of " odd\name.nki " belong to the file's name, and the override
// that would replace the game's own name has no say.
TEST_F(ItemFile, NativePathIsUsedAsItStands) {
    // The path is passed without padding below, because trimming its last blank would name a
    // different file.
    const std::string path = write_file(" odd\\name.nki ", "named natively\n");
    write_file("overridden.nki", "from the environment\n");
    // A decoy: if the native load consulted the override, the table would hold the other text.
    ASSERT_TRUE(set_environment("nki\\classic.nki", (folder_ / "overridden.nki").c_str()));
    std::int32_t status = 12345;
    items::load_native_item_file(1, table_, path, status);
    EXPECT_EQ(status, 0);
    expect_entries({"named natively"});

    items::load_native_item_file(1, table_, (folder_ / "missing.nki").string(), status);
    EXPECT_EQ(status, items::status_not_found);
}
#endif

// A path that cannot be loaded and the status it must give: 21 when nothing is found there, 9 when
// something is there or the name is too long but it cannot be read as a file.
struct FailureCase {
    const char* reason;
    std::string path;  // relative to the test folder unless absolute
    std::int32_t count;
    std::int32_t status;
};

TEST_F(ItemFile, FailuresLeaveTheTableUntouched) {
    std::filesystem::create_directory(folder_ / "a folder");
    write_file("plain.nki", "x\n");
    const std::vector<FailureCase> cases = {
        {"nothing of that name", "missing.nki", 200, 21},
        {"nothing of that name, even when nothing is to be read", "missing.nki", 0, 21},
        {"a folder below a missing one", "missing/classic.nki", 200, 21},
        {"a file used as a folder", "plain.nki/classic.nki", 200, 21},
        {"a folder is no item file", "a folder", 200, 9},
        {"a folder is refused before any read", "a folder", 0, 9},
#ifndef _WIN32
        {"the system's read fails at once", "/proc/self/mem", 200, 9},
        {"a name longer than the system takes", std::string(PATH_MAX + 10, 'n'), 200, 9},
#endif
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.reason);
        const std::string path = c.path.front() == '/' ? c.path : (folder_ / c.path).string();
        ASSERT_TRUE(set_environment("nki\\classic.nki", path.c_str()));
#ifndef _WIN32
        const ClosedCheck check;
#endif
        std::int32_t status = 12345;
        items::load_item_file(c.count, table_, padded("nki\\classic.nki"), status);
        EXPECT_EQ(status, c.status);
#ifndef _WIN32
        EXPECT_TRUE(check.closed(path));
#endif
        expect_entries({});
    }
}

#ifndef _WIN32
// PATH_MAX counts the NUL: a name of PATH_MAX bytes is one the system cannot
// take, refused with our reason before any byte lands past the name's
// buffer; one byte shorter, it goes to the system, which gives its own.
TEST_F(ItemFile, NamesAtTheSystemsLengthLimit) {
    static_assert(console::native_path_capacity >= PATH_MAX);
    struct Case {
        std::size_t length;
        const char* reason;
    };
    const Case cases[] = {
        {PATH_MAX - 1, "File name too long"},
        {PATH_MAX, "the name is too long for this system"},
        {PATH_MAX + 1, "the name is too long for this system"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.length << " bytes");
        const std::string name(c.length, 'n');
        std::int32_t status = 12345;
        items::load_native_item_file(200, table_, name, status);
        EXPECT_EQ(status, 9);
        EXPECT_EQ(items::last_load_failure().reason, c.reason);
        EXPECT_EQ(items::last_load_failure().file, name);
        expect_entries({});
    }
}
#endif

#ifndef _WIN32  // where an empty value removes the variable
// An empty override names no file: the failure names the variable, and no
// other file is tried.
TEST_F(ItemFile, EmptyOverrideIsNamed) {
    std::filesystem::create_directory(folder_ / "nki");
    write_file("nki/classic.nki", numbered(200));
    ASSERT_TRUE(set_environment("nki\\classic.nki", ""));
    std::int32_t status = 12345;
    const std::string path = padded("  nki\\classic.nki");
    {
        const InFolder in_folder(folder_);
        items::load_item_file(200, table_, path, status);
    }
    EXPECT_EQ(status, 9);
    const items::LoadFailure failure = items::last_load_failure();
    EXPECT_EQ(failure.file, "nki\\classic.nki");
    EXPECT_EQ(failure.reason, "the environment variable of this name is empty");
    expect_entries({});
}
#endif

// What a failed load tells the player: the file it tried and why; a load
// that works leaves nothing to tell.
TEST_F(ItemFile, FailuresNameTheFileAndWhy) {
    write_file("three.nki", numbered(3));
    // Made from the loader's own capacity, so it is too long on each system.
    const std::string too_long(console::native_path_capacity + 10, 'n');
    struct Case {
        std::string path;
        std::int32_t count;
        std::string reason;
    };
    // The order matters for the second case: it follows a failed load of the same file, so its
    // empty reason shows that a success clears the earlier failure.
    const std::vector<Case> cases = {
        {(folder_ / "three.nki").string(), 5, "3 lines; at least 5 are needed"},
        {(folder_ / "three.nki").string(), 3, ""},
#ifdef _WIN32
        {(folder_ / "missing.nki").string(), 5, "file not found"},
        {folder_.string(), 5, "a folder, not a file"},
#else
        {(folder_ / "missing.nki").string(), 5, "No such file or directory"},
        {folder_.string(), 5, "Is a directory"},
#endif
        {too_long, 5, "the name is too long for this system"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        std::int32_t status = 12345;
        items::load_native_item_file(c.count, table_, c.path, status);
        const items::LoadFailure failure = items::last_load_failure();
        EXPECT_EQ(failure.reason, c.reason);
        // Even the overlong path must come back whole, and after a success the file name is empty
        // as well.
        EXPECT_EQ(failure.file, c.reason.empty() ? "" : c.path);
    }
}

#ifndef _WIN32
// A running program cannot be opened for writing, not even by root: only a
// read-only open loads it.
TEST_F(ItemFile, OpensForReadingOnly) {
    // This is the running test program itself. Its first line is arbitrary binary data, so only
    // the status is checked.
    ASSERT_TRUE(set_environment("nki\\classic.nki", "/proc/self/exe"));
    std::int32_t status = 12345;
    items::load_item_file(1, table_, padded("nki\\classic.nki"), status);
    EXPECT_EQ(status, 0);

    const std::string path = write_file("read-only.nki", "kept read-only\n");
    // Root may write to such a file regardless, so this half tells something only for ordinary
    // users; the half above covers root.
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    // The override set above belongs to another name and does not affect this path.
    EXPECT_EQ(load(1, path), 0);
    EXPECT_EQ(entry_text(table_[0]), expected_entry("kept read-only"));
}
#endif

}  // namespace
