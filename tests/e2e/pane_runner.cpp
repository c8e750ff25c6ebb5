// The shell of an end-to-end pane: runs one program as a foreground job with
// job control, as an interactive shell would, and leaves what happened in a
// state folder for the test to read:
//   runner.pid, program.pid         process ids
//   stty.before, stty.after         `stty -a` of the terminal around the run
//   stopped, stty.stopped           while the program is stopped: its state,
//                                   and `stty -a` as the program left it
//   stops                           how many times it stopped
//   status                          "exit N" or "signal N" once it ended
// As a shell does, the runner takes the terminal back with its own modes when
// the program stops, once it has recorded the program's. A stopped program
// is resumed (terminal handed back, SIGCONT) when the runner gets SIGUSR1;
// one continued from outside (kill %1 sends SIGCONT after its signal) goes
// on in the background, the terminal staying the runner's. After the end
// the runner stays, so the pane can still be read.
//
// usage: pane_runner STATE_DIR WORKING_DIR|- [NAME=VALUE ...] -- PROGRAM [ARG ...]
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string state_dir;

void write_state(const char* name, const std::string& text) {
    const std::string path = state_dir + "/" + name;
    const std::string temporary = path + ".tmp";
    FILE* file = std::fopen(temporary.c_str(), "w");
    if (file == nullptr) return;
    std::fputs(text.c_str(), file);
    std::fclose(file);
    std::rename(temporary.c_str(), path.c_str());
}

// The program's helpers in its process group may hold the terminal a moment
// longer (wine's console host gives its modes back as it ends, after the
// program): the terminal is read once they have gone, or after 3 s.
void await_the_rest_of_the_job(pid_t group) {
    for (int i = 0; i < 300 && kill(-group, 0) == 0; ++i) usleep(10000);
}

// `stty -a` on our terminal, into a state file.
void record_stty(const char* name) {
    const std::string path = state_dir + "/" + name;
    const std::string temporary = path + ".tmp";
    const pid_t child = fork();
    if (child == 0) {
        const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0) _exit(126);
        dup2(fd, STDOUT_FILENO);
        execlp("stty", "stty", "-a", static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
    }
    std::rename(temporary.c_str(), path.c_str());
}

volatile sig_atomic_t resume_asked = 0;

void on_resume(int) {
    resume_asked = 1;
}

void on_child(int) {}

// Whether the child changed in one of the ways: continued from outside,
// ended, stopped. Nothing is reaped.
bool changed(pid_t child, int ways) {
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(child), &info, ways | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == child;
}

// What the shell's fg does.
void bring_to_foreground(pid_t child) {
    write_state("stopped", "running\n");
    tcsetpgrp(STDIN_FILENO, child);
    kill(-child, SIGCONT);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fputs("usage: pane_runner STATE_DIR WORKING_DIR|- [NAME=VALUE ...] -- PROGRAM\n",
                   stderr);
        return 2;
    }
    state_dir = argv[1];
    const std::string working_dir = argv[2];
    std::vector<char*> environment;
    int at = 3;
    while (at < argc && std::strcmp(argv[at], "--") != 0) environment.push_back(argv[at++]);
    if (at + 1 >= argc) return 2;
    char** program = argv + at + 1;

    // No core files from the crash tests.
    const rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);

    signal(SIGTTOU, SIG_IGN);  // so the runner may hand the terminal back and forth
    struct sigaction resume_action {};
    resume_action.sa_handler = on_resume;
    sigemptyset(&resume_action.sa_mask);
    sigaction(SIGUSR1, &resume_action, nullptr);
    struct sigaction child_action {};
    child_action.sa_handler = on_child;
    sigemptyset(&child_action.sa_mask);
    sigaction(SIGCHLD, &child_action, nullptr);
    sigset_t usr1;
    sigemptyset(&usr1);
    sigaddset(&usr1, SIGUSR1);
    sigaddset(&usr1, SIGCHLD);
    sigprocmask(SIG_BLOCK, &usr1, nullptr);

    write_state("runner.pid", std::to_string(getpid()) + "\n");
    termios shell_modes{};
    tcgetattr(STDIN_FILENO, &shell_modes);
    record_stty("stty.before");

    const pid_t child = fork();
    if (child == 0) {
        setpgid(0, 0);
        tcsetpgrp(STDIN_FILENO, getpgrp());
        signal(SIGTTOU, SIG_DFL);
        sigprocmask(SIG_UNBLOCK, &usr1, nullptr);
        if (working_dir != "-" && chdir(working_dir.c_str()) != 0) _exit(126);
        for (char* variable : environment) putenv(variable);
        execvp(program[0], program);
        std::perror("pane_runner: exec");
        _exit(127);
    }
    setpgid(child, child);
    tcsetpgrp(STDIN_FILENO, child);
    write_state("program.pid", std::to_string(child) + "\n");

    int stops = 0;
    for (;;) {
        int status = 0;
        if (waitpid(child, &status, WUNTRACED) < 0) continue;
        if (WIFSTOPPED(status)) {
            tcsetpgrp(STDIN_FILENO, getpgrp());
            record_stty("stty.stopped");  // as the program left it
            tcsetattr(STDIN_FILENO, TCSADRAIN, &shell_modes);
            write_state("stops", std::to_string(++stops) + "\n");
            write_state("stopped", "stopped\n");
            sigset_t wait_mask;
            sigprocmask(SIG_SETMASK, nullptr, &wait_mask);
            sigdelset(&wait_mask, SIGUSR1);
            sigdelset(&wait_mask, SIGCHLD);
            resume_asked = 0;
            // A continue followed at once by a stop leaves only the stop to
            // see: it is then taken as the next one.
            while (resume_asked == 0 && !changed(child, WEXITED | WCONTINUED | WSTOPPED))
                sigsuspend(&wait_mask);
            if (resume_asked != 0) {
                bring_to_foreground(child);
                continue;
            }
            if (changed(child, WEXITED | WSTOPPED)) continue;
            // Going on in the background until it ends or stops, or fg.
            write_state("stopped", "background\n");
            while (resume_asked == 0 && !changed(child, WEXITED | WSTOPPED)) sigsuspend(&wait_mask);
            if (resume_asked != 0) bring_to_foreground(child);
            continue;
        }
        tcsetpgrp(STDIN_FILENO, getpgrp());
        await_the_rest_of_the_job(child);
        record_stty("stty.after");
        write_state("status", WIFEXITED(status)
                                  ? "exit " + std::to_string(WEXITSTATUS(status)) + "\n"
                                  : "signal " + std::to_string(WTERMSIG(status)) + "\n");
        break;
    }
    for (;;) pause();
}
