/*
 * Starts child programs with posix_spawn and gathers what they print. The room service keeps
 * running, and its output comes through a pipe that is read just far enough to learn its port. An
 * ordinary program is waited for, and its two output streams go through temporary files.
 */
#include "room_service_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

extern char** environ;

namespace st::test {

namespace {

pid_t spawn(const std::string& binary, const std::vector<std::string>& arguments, posix_spawn_file_actions_t& actions) {
    // The argument array needs non-const pointers into the caller's strings, which outlive the
    // call. It has to end with a null pointer.
    std::vector<char*> argv{const_cast<char*>(binary.c_str())};
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), environ) != 0) return -1;
    return pid;
}

std::string slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

// Blocks until the port line has been read or the output ends. In the second case port_ stays 0.
RoomServiceProcess::RoomServiceProcess(const std::string& binary, std::vector<std::string> moreArguments) {
    int out[2];
    if (pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> args{"--port", "0", "--io-threads", "1", "--stats-interval", "3600"};
    args.insert(args.end(), moreArguments.begin(), moreArguments.end());
    pid_ = spawn(binary, args, actions);
    posix_spawn_file_actions_destroy(&actions);
    // The parent has to drop its copy of the write end, or fgets would never see the end of the
    // output when the child exits early.
    close(out[1]);
    lines_ = fdopen(out[0], "r");
    char line[512];
    while (pid_ > 0 && port_ == 0 && lines_ && std::fgets(line, sizeof line, lines_)) {
        const std::string text(line);
        if (auto at = text.find("listening on 127.0.0.1:"); at != std::string::npos)
            port_ = static_cast<std::uint16_t>(std::stoi(text.substr(at + 23)));
    }
    // Its later lines stay in the pipe's buffer unread; a test's short run never fills it.
}

// Waiting after SIGTERM reaps the child, so no zombie is left. The pipe closes last, so the child
// still has a reader for what it prints while stopping.
RoomServiceProcess::~RoomServiceProcess() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    if (lines_) std::fclose(lines_);
}

// Files, unlike pipes, take any amount of output without blocking a child that nobody reads from
// yet. exitCode stays -1 when the program could not be started or was ended by a signal.
ProgramRun runProgram(const std::string& binary, const std::vector<std::string>& arguments) {
    char outName[] = "/tmp/st-program-out-XXXXXX";
    char errName[] = "/tmp/st-program-err-XXXXXX";
    const int outFd = mkstemp(outName), errFd = mkstemp(errName);
    ProgramRun run;
    if (outFd >= 0 && errFd >= 0) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, outFd, STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, errFd, STDERR_FILENO);
        const pid_t pid = spawn(binary, arguments, actions);
        posix_spawn_file_actions_destroy(&actions);
        int status = 0;
        if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
        run.out = slurp(outName);
        run.err = slurp(errName);
    }
    for (int fd : {outFd, errFd})
        if (fd >= 0) close(fd);
    unlink(outName);
    unlink(errName);
    return run;
}

}  // namespace st::test
