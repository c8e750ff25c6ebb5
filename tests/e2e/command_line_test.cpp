// The command line of the real binaries: each option answered on its own
// stream with its own status and the terminal left alone; and which item
// file a run reads, from the override and --items down to the copy an
// installed game carries.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/game_screen.h"
#include "tests/e2e/tmux_pane.h"

namespace {

using namespace game_e2e;
namespace fs = std::filesystem;

const std::string version_line = "quillbarrowdance " QBD_PROJECT_VERSION "\n";
const std::string help_pointer = "; try --help\n";

struct Outcome {
    std::string out;
    std::string err;
    int status = -1;  // exit status; -1 when the program did not exit
};

std::string read_whole(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// How run_plain starts the program, beyond the usual.
struct Launch {
    std::string shown_name;      // argv[0] when not the program itself: the program is then a path
    bool closed_folder = false;  // the folder is another user's, which the player may not search
};

// Leaves the player in folder without the right to search it, as a game
// started from another user's home: as root (a CI machine) by running as
// nobody in root's 0700 folder, else by taking the owner's own rights away.
bool close_folder_to_player() {
    if (getuid() != 0) return chmod(".", 0) == 0;
    const passwd* nobody = getpwnam("nobody");
    const uid_t user = nobody != nullptr ? nobody->pw_uid : 65534;
    const gid_t group = nobody != nullptr ? nobody->pw_gid : 65534;
    return setgroups(0, nullptr) == 0 && setgid(group) == 0 && setuid(user) == 0;
}

// Runs program with no terminal at all (a session of its own, standard input
// from /dev/null), from folder, with extra "NAME=value" variables. execvp
// looks program up along the PATH given here, as a shell would, and passes
// it on as argv[0] unchanged. No shell in between: dash would drop the
// override's name from the environment.
Outcome run_plain(const std::string& program, const std::vector<std::string>& arguments,
                  const std::string& folder, const std::vector<std::string>& environment = {},
                  const Launch& launch = {}) {
    char pattern[] = "/tmp/qbd-run-XXXXXX";
    const std::string scratch = mkdtemp(pattern) != nullptr ? pattern : "/tmp";
    const std::string out_file = scratch + "/out";
    const std::string err_file = scratch + "/err";
    const pid_t child = fork();
    if (child == 0) {
        setsid();
        const int in = open("/dev/null", O_RDONLY);
        const int out = open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0 || chdir(folder.c_str()) != 0) _exit(126);
        if (launch.closed_folder && !close_folder_to_player()) _exit(126);
        dup2(in, STDIN_FILENO);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        for (const std::string& variable : environment) putenv(const_cast<char*>(variable.c_str()));
        const std::string& name = launch.shown_name.empty() ? program : launch.shown_name;
        std::vector<char*> argv{const_cast<char*>(name.c_str())};
        for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        if (launch.shown_name.empty())
            execvp(argv[0], argv.data());
        else
            execv(program.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (launch.closed_folder) chmod(folder.c_str(), 0700);
    Outcome run{read_whole(out_file), read_whole(err_file),
                WIFEXITED(status) ? WEXITSTATUS(status) : -1};
    fs::remove_all(scratch);
    return run;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

// ---- Each option: its stream, its status, and the terminal untouched ----

enum class Stream { out, err };

struct OptionCase {
    const char* name;
    std::vector<std::string> arguments;
    Stream stream;
    std::string text;  // all the program writes; with exact false, how the text begins
    bool exact;
    int status;
    std::string locale = "C.UTF-8";  // LC_ALL of both runs
};

const std::vector<OptionCase> option_cases = {
    {"Help",
     {"--help"},
     Stream::out,
     "Usage: quillbarrowdance [--items FILE] [--colours pc|terminal] [--fit-window]\n",
     false,
     0},
    {"ShortHelp",
     {"-h"},
     Stream::out,
     "Usage: quillbarrowdance [--items FILE] [--colours pc|terminal] [--fit-window]\n",
     false,
     0},
    {"Version", {"--version"}, Stream::out, version_line, true, 0},
    {"ShortVersion", {"-V"}, Stream::out, version_line, true, 0},
    {"VersionAfterItems", {"--items", "/nowhere.nki", "-V"}, Stream::out, version_line, true, 0},
    {"UnknownOption",
     {"--bogus"},
     Stream::err,
     "quillbarrowdance: unknown option '--bogus'" + help_pointer,
     true,
     2},
    {"UnknownShortOption",
     {"-x"},
     Stream::err,
     "quillbarrowdance: unknown option '-x'" + help_pointer,
     true,
     2},
    {"ControlCharactersShownAsQuestionMarks",
     {"--\x1b[2J\a"},
     Stream::err,
     "quillbarrowdance: unknown option '--?[2J?'" + help_pointer,
     true,
     2},
    {"C1ControlsOfUtf8ShownAsQuestionMarks",
     {"\xc2\x9b"
      "2J\xc2\x9b"
      "5;5HX"},
     Stream::err,
     "quillbarrowdance: unexpected argument '?2J?5;5HX'" + help_pointer,
     true,
     2},
    {"C1ControlBytesShownAsQuestionMarks",
     {"\x9b"
      "2J\x9b"
      "5;5HX"},
     Stream::err,
     "quillbarrowdance: unexpected argument '?2J?5;5HX'" + help_pointer,
     true,
     2,
     "C"},
    // In UTF-8 a byte that is no part of a character: a lone 0x9B (an 8-bit
    // CSI), a lead byte cut short, an overlong form, a surrogate; and the last
    // C1 character, U+009F.
    {"BytesOutsideUtf8ShownAsQuestionMarks",
     {"\x9b"
      "2J\xe2\x82X\xc0\xaf\xed\xa0\x80\xc2\x9fY\xf4\x90\x80\x80"},
     Stream::err,
     "quillbarrowdance: unexpected argument '?2J" + std::string(2, '?') + "X" +
         std::string(6, '?') + "Y" + std::string(4, '?') + "'" + help_pointer,
     true,
     2},
    {"ItemsWithoutFile",
     {"--items"},
     Stream::err,
     "quillbarrowdance: option '--items' needs a file name" + help_pointer,
     true,
     2},
    {"Argument",
     {"classic.nki"},
     Stream::err,
     "quillbarrowdance: unexpected argument 'classic.nki'" + help_pointer,
     true,
     2},
    // Help spellings of other systems are no help here.
    {"SlashQuestionMarkIsAnArgument",
     {"/?"},
     Stream::err,
     "quillbarrowdance: unexpected argument '/?'" + help_pointer,
     true,
     2},
    {"DashQuestionMarkIsUnknown",
     {"-?"},
     Stream::err,
     "quillbarrowdance: unknown option '-?'" + help_pointer,
     true,
     2},
};

void PrintTo(const OptionCase& c, std::ostream* out) {
    *out << c.name;
}

class Options : public testing::TestWithParam<OptionCase> {};

TEST_P(Options, AnswerOnTheirStreamWithoutTheTerminal) {
    const OptionCase& c = GetParam();
    GameFolder folder;
    folder.write_items(200);  // a game could start here: it must not

    const Outcome run =
        run_plain(QBD_GAME_BINARY, c.arguments, folder.path(), {"LC_ALL=" + c.locale});
    EXPECT_EQ(run.status, c.status);
    const std::string& written = c.stream == Stream::out ? run.out : run.err;
    EXPECT_EQ(c.stream == Stream::out ? run.err : run.out, "") << "the other stream stays empty";
    if (c.exact) {
        EXPECT_EQ(written, c.text);
    } else {
        EXPECT_EQ(written.substr(0, c.text.size()), c.text);
    }
    EXPECT_EQ(written.find('\x1b'), std::string::npos) << "no control sequence, ever";

    // In a terminal: the same lines on an untouched screen, the modes as before.
    std::vector<std::string> command{QBD_GAME_BINARY};
    command.insert(command.end(), c.arguments.begin(), c.arguments.end());
    e2e::TmuxPane pane({.command = command,
                        .environment = {"TERM=tmux-256color", "LC_ALL=" + c.locale},
                        .working_directory = folder.path()});
    ASSERT_TRUE(pane.started());
    const auto exit = pane.wait_for_exit();
    ASSERT_TRUE(exit && exit->exited);
    EXPECT_EQ(exit->code, c.status);
    const e2e::Screen screen = pane.capture();
    const std::vector<std::string> lines = lines_of(written);
    ASSERT_LT(lines.size(), 25u) << "fits the screen";
    for (int row = 0; row < 25; ++row) {
        const std::size_t at = static_cast<std::size_t>(row);
        EXPECT_EQ(screen.row_text(row), padded(at < lines.size() ? lines[at] : "", 80))
            << "row " << row;
    }
    EXPECT_EQ(pane.pane_modes(), e2e::untouched_pane_modes);
    EXPECT_EQ(e2e::modes_of(pane.stty_after()), e2e::modes_of(pane.stty_before()));
}

INSTANTIATE_TEST_SUITE_P(Each, Options, testing::ValuesIn(option_cases),
                         [](const testing::TestParamInfo<OptionCase>& info) {
                             return std::string(info.param.name);
                         });

// Only controls are masked: the bytes of other characters stay, in a UTF-8
// locale also those that are C1 controls as single bytes (the euro sign
// holds 0x82). Without a locale variable a byte is a character. Nothing is
// cut.
TEST(Options, KeepTheCharactersOfARefusedArgument) {
    GameFolder folder;
    struct Case {
        std::vector<std::string> environment;
        std::string argument;
        std::string shown;
    };
    const Case cases[] = {
        {{"LC_ALL=", "LC_CTYPE=", "LANG=en_GB.utf8"},
         "\xe2\x82\xac\xc3\xa9\xc2\x85\xf0\x9f\x90\x88",
         "\xe2\x82\xac\xc3\xa9?\xf0\x9f\x90\x88"},
        {{"LC_ALL=en_GB.ISO-8859-1"}, "\xe9\x85", "\xe9?"},
        {{"LC_ALL=", "LC_CTYPE=", "LANG="}, "\xe2\x82\xac", "\xe2?\xac"},
        // A terminal's lines run on: a long argument is echoed whole.
        {{"LC_ALL=C.UTF-8"}, std::string(120, 'x'), std::string(120, 'x')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.environment.back());
        const Outcome run = run_plain(QBD_GAME_BINARY, {c.argument}, folder.path(), c.environment);
        EXPECT_EQ(run.err,
                  "quillbarrowdance: unexpected argument '" + c.shown + "'" + help_pointer);
    }
}

// The usage names what a player needs: the keys, the options, the item file
// and its override; and it fits a terminal's width.
TEST(Options, HelpTellsKeysOptionsAndItemFile) {
    GameFolder folder;
    const Outcome run = run_plain(QBD_GAME_BINARY, {"--help"}, folder.path());
    for (const char* needed : {"arrow keys", "Ctrl-C", "--items FILE", "--help", "--version",
                               "nki/classic.nki", "nki\\classic.nki", "Exit status"}) {
        EXPECT_NE(run.out.find(needed), std::string::npos) << needed;
    }
    for (const std::string& line : lines_of(run.out)) EXPECT_LE(line.size(), 79u) << line;
}

// A refused item file is named as the player can read it: an empty
// override by its variable, a name's stray bytes and the controls that turn
// text around as "?", the blanks at either end of a name in quotes.
TEST(ItemLookup, RefusalsNameTheFileReadably) {
    GameFolder folder;
    struct Case {
        std::vector<std::string> arguments;
        std::vector<std::string> environment;
        std::string why;
    };
    const Case cases[] = {
        {{},
         {"nki\\classic.nki="},
         "quillbarrowdance: nki\\classic.nki: the environment variable of this name is empty\n"},
        {{"--items", "/nowhere/\x9b[2J.nki"},
         {"LC_ALL=C.UTF-8"},
         "quillbarrowdance: /nowhere/?[2J.nki: No such file or directory\n"},
        {{}, {"nki\\classic.nki=   "}, "quillbarrowdance: '   ': No such file or directory\n"},
        {{"--items", " /nowhere.nki"},
         {},
         "quillbarrowdance: ' /nowhere.nki': No such file or directory\n"},
        {{"--items", "/nowhere.nki "},
         {},
         "quillbarrowdance: '/nowhere.nki ': No such file or directory\n"},
        {{"--items", "/no where.nki"},
         {},
         "quillbarrowdance: /no where.nki: No such file or directory\n"},
        // U+202A..U+202E and U+2066..U+2069 are masked; their neighbours
        // U+2029, U+202F, U+2065 and U+206A are not.
        {{"--items", "/\u202a\u202e\u2066\u2069\u2029\u202f\u2065\u206a.nki"},
         {"LC_ALL=C.UTF-8"},
         "quillbarrowdance: /????\u2029\u202f\u2065\u206a.nki: No such file or directory\n"},
        // Outside UTF-8 those bytes are other characters, and only the C1
        // byte among them is a control.
        {{"--items", "/\u202e.nki"},
         {"LC_ALL=en_GB.ISO-8859-1"},
         "quillbarrowdance: /\xe2?\xae.nki: No such file or directory\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const Outcome run = run_plain(QBD_GAME_BINARY, c.arguments, folder.path(), c.environment);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, load_failure);
        EXPECT_EQ(run.err, c.why);
    }
}

// Every option the command line takes is named in the help's options, with
// what it takes: each is taken (followed by --version, the run ends there
// with status 0), and the help has a line for it.
TEST(Options, HelpNamesEveryOptionTaken) {
    GameFolder folder;
    const Outcome help = run_plain(QBD_GAME_BINARY, {"--help"}, folder.path());
    const std::string options = help.out.substr(help.out.find("Options:\n"));
    struct Taken {
        std::vector<std::string> arguments;
        std::string named;  // the start of its line among the options, or a word on it
    };
    const Taken taken[] = {
        {{"-h"}, "  -h, --help "},
        {{"--help"}, "  -h, --help "},
        {{"-V"}, "  -V, --version "},
        {{"--version"}, "  -V, --version "},
        {{"--items", "a.nki"}, "      --items FILE "},
        {{"--items=a.nki"}, "      --items FILE "},
        {{"--colours", "pc"}, "      --colours C "},
        {{"--colours=terminal"}, "      --colours C "},
        {{"--colours", "pc"}, " pc "},
        {{"--colours", "terminal"}, " terminal "},
    };
    for (const Taken& t : taken) {
        SCOPED_TRACE(t.arguments.front());
        std::vector<std::string> arguments = t.arguments;
        arguments.push_back("--version");
        EXPECT_EQ(run_plain(QBD_GAME_BINARY, arguments, folder.path()).status, 0);
        EXPECT_NE(options.find(t.named), std::string::npos) << options;
    }
}

// An answer that cannot be written is a failure: on a full device the
// status is 1, though the write itself only fails as the output is flushed,
// and standard error says why.
TEST(Options, AnswersToAFullDeviceSayWhyAndEndWithStatusOne) {
    for (const char* option : {"--version", "-V", "--help", "-h"}) {
        SCOPED_TRACE(option);
        int status = 0;
        const std::string said = e2e::run_program(
            {"sh", "-c", "exec \"$0\" \"$1\" 2>&1 >/dev/full", QBD_GAME_BINARY, option}, &status);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1);
        EXPECT_EQ(said, "quillbarrowdance: standard output: No space left on device\n");
    }
}

// ---- Which item file a run reads ----

// An installed tree as cmake --install lays it out, under a prefix of its
// own that every user may read: the installed game, its item file, a link to
// the game elsewhere, and another program of the same name under a prefix
// of its own, without items.
class InstalledTree {
  public:
    InstalledTree() {
        char pattern[] = "/tmp/qbd-prefix-XXXXXX";
        root_ = mkdtemp(pattern) != nullptr ? pattern : "";
        chmod(root_.c_str(), 0755);
        fs::create_directories(root_ + "/" QBD_INSTALL_GAMEDIR);
        fs::create_directories(root_ + "/" QBD_INSTALL_GAMEDATADIR);
        fs::create_directories(root_ + "/elsewhere");
        fs::create_directories(other_folder());
        fs::copy_file(QBD_INSTALLED_GAME_BINARY, command());
        fs::create_symlink(command(), link());
        std::ofstream(other_folder() + "/quillbarrowdance") << "#!/bin/sh\nexit 3\n";
        chmod((other_folder() + "/quillbarrowdance").c_str(), 0755);
    }
    ~InstalledTree() {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    InstalledTree(const InstalledTree&) = delete;
    InstalledTree& operator=(const InstalledTree&) = delete;

    const std::string& root() const { return root_; }
    std::string command_folder() const { return root_ + "/" QBD_INSTALL_GAMEDIR; }
    std::string command() const { return command_folder() + "/quillbarrowdance"; }
    std::string link() const { return root_ + "/elsewhere/qbd"; }
    std::string other_folder() const { return root_ + "/other/" QBD_INSTALL_GAMEDIR; }
    std::string item_file() const { return root_ + "/" QBD_INSTALL_GAMEDATADIR "/classic.nki"; }

  private:
    std::string root_;
};

void write_lines(const std::string& path, int lines) {
    std::ofstream file(path, std::ios::binary);
    for (int i = 1; i <= lines; ++i) file << test_line(i) << "\n";
}

enum class Game {
    build_tree,
    installed_by_name,
    installed_by_link,
    installed_by_relative_path,
    installed_named_like_another,  // argv[0] a name that PATH finds elsewhere first
};
enum class File { none, good, short_by_one };  // short: 199 lines, which fails to load

struct LookupCase {
    const char* reason;
    Game game;
    File current;    // nki/classic.nki in the current directory
    File installed;  // the installed copy
    File items;      // the file given with --items, none: no --items
    File override;   // the file the override variable names, none: not set
    bool loads;
    bool closed_folder = false;  // the player may not search the current directory
    const char* why = nullptr;   // how the line on standard error ends, where it matters
};

const std::vector<LookupCase> lookup_cases = {
    {"the build tree reads the current directory", Game::build_tree, File::good, File::none,
     File::none, File::none, true},
    {"the build tree has no installed copy to fall back on", Game::build_tree, File::none,
     File::good, File::none, File::none, false},
    {"installed, found along PATH: its own copy", Game::installed_by_name, File::none, File::good,
     File::none, File::none, true},
    {"installed: it is really its own copy that is read", Game::installed_by_name, File::none,
     File::short_by_one, File::none, File::none, false, false,
     "/classic.nki: 199 lines; at least 200 are needed\n"},
    {"installed: the current directory comes first", Game::installed_by_name, File::short_by_one,
     File::good, File::none, File::none, false},
    {"installed, started through a link elsewhere", Game::installed_by_link, File::none, File::good,
     File::none, File::none, true},
    {"installed, started by a relative path", Game::installed_by_relative_path, File::none,
     File::good, File::none, File::none, true},
    {"installed, and neither file exists: the name it looks for is the one named",
     Game::installed_by_name, File::none, File::none, File::none, File::none, false, false,
     "quillbarrowdance: nki/classic.nki: No such file or directory\n"},
    {"--items plays with that file", Game::build_tree, File::none, File::none, File::good,
     File::none, true},
    {"--items comes before the current directory", Game::build_tree, File::good, File::none,
     File::short_by_one, File::none, false},
    {"--items comes before the installed copy", Game::installed_by_name, File::none, File::good,
     File::short_by_one, File::none, false},
    {"the override comes before --items", Game::build_tree, File::none, File::none,
     File::short_by_one, File::good, true},
    {"the override comes before --items, when it fails too", Game::build_tree, File::good,
     File::none, File::good, File::short_by_one, false},
    {"the override comes before the installed copy", Game::installed_by_name, File::none,
     File::good, File::none, File::short_by_one, false},
    {"installed, under a name another program has earlier on PATH: its own copy",
     Game::installed_named_like_another, File::none, File::good, File::none, File::none, true},
    {"installed, from a folder the player may not search: its own copy", Game::installed_by_name,
     File::good, File::good, File::none, File::none, true, true},
    {"the build tree, from a folder the player may not search", Game::build_tree, File::good,
     File::none, File::none, File::none, false, true},
    {"--items in a folder the player may not search still fails", Game::installed_by_name,
     File::none, File::good, File::good, File::none, false, true},
    {"an override in a folder the player may not search still fails", Game::installed_by_name,
     File::none, File::good, File::none, File::good, false, true},
};

// What happened to the load: with no terminal, a game that loaded its items
// stops at the terminal, on standard error; a failed load prints the message.
bool loaded(const Outcome& run) {
    EXPECT_EQ(run.status, 1);
    if (run.out == load_failure) {
        EXPECT_TRUE(run.err.starts_with("quillbarrowdance: ") && run.err.ends_with("\n") &&
                    run.err.find('\n') == run.err.size() - 1)
            << "one line on why: " << run.err;
        return false;
    }
    EXPECT_EQ(run.out, "") << "stderr: " << run.err;
    EXPECT_NE(run.err, "");
    return true;
}

void provide(File file, const std::string& path) {
    if (file != File::none) write_lines(path, file == File::good ? 200 : 199);
}

TEST(ItemLookup, OverrideThenItemsThenCurrentDirectoryThenInstalledCopy) {
    for (const LookupCase& c : lookup_cases) {
        SCOPED_TRACE(c.reason);
        InstalledTree tree;
        GameFolder folder;  // the current directory
        provide(c.current, folder.item_file());
        provide(c.installed, tree.item_file());
        provide(c.items, folder.path() + "/given.nki");
        provide(c.override, folder.path() + "/override.nki");

        std::vector<std::string> arguments;
        if (c.items != File::none) arguments = {"--items", folder.path() + "/given.nki"};
        std::vector<std::string> environment{"PATH=" + tree.command_folder() + ":/usr/bin:/bin"};
        Launch launch{.shown_name = "", .closed_folder = c.closed_folder};
        if (c.game == Game::installed_named_like_another) {
            environment.front() = "PATH=" + tree.other_folder() + ":" + tree.command_folder();
            launch.shown_name = "quillbarrowdance";
        }
        if (c.override != File::none)
            environment.push_back("NKI\\Classic.Nki=" + folder.path() + "/override.nki");
        std::string program = QBD_GAME_BINARY;
        if (c.game == Game::installed_by_name) program = "quillbarrowdance";
        if (c.game == Game::installed_named_like_another) program = tree.command();
        if (c.game == Game::installed_by_link) program = tree.link();
        if (c.game == Game::installed_by_relative_path)
            program = fs::relative(tree.command(), folder.path()).string();

        const Outcome run = run_plain(program, arguments, folder.path(), environment, launch);
        EXPECT_EQ(loaded(run), c.loads);
        if (c.why != nullptr) {
            EXPECT_TRUE(run.err.ends_with(c.why)) << run.err;
        }
    }
}

// A relative --items file is the current directory's, and the installed
// command plays from a directory that has no item file at all.
TEST(ItemLookup, InstalledCommandPlaysFromAnyDirectory) {
    InstalledTree tree;
    write_lines(tree.item_file(), 200);
    GameFolder folder;
    e2e::TmuxPane pane({.command = {"quillbarrowdance"},
                        .environment = {"TERM=tmux-256color", "LC_ALL=C.UTF-8",
                                        "PATH=" + tree.command_folder() + ":/usr/bin:/bin"},
                        .working_directory = folder.path()});
    ASSERT_TRUE(pane.started());
    ASSERT_TRUE(pane.wait_for_text(screen_texts::start_prompt)) << pane.last_screen().text();
    pane.send_text("q");
    ASSERT_TRUE(pane.wait_until(board_is_shown));
    pane.send_text("q");
    const auto exit = pane.wait_for_exit();
    ASSERT_TRUE(exit && exit->exited && exit->code == 0);

    write_lines(folder.path() + "/mine.nki", 200);
    const Outcome run = run_plain(QBD_GAME_BINARY, {"--items", "mine.nki"}, folder.path());
    EXPECT_TRUE(loaded(run));
}

}  // namespace
