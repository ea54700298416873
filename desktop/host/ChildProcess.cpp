#include "desktop/host/ChildProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <utility>

extern char** environ;

namespace embervale::desktop {
namespace {

constexpr size_t kMaxInput = 64 * 1024;

std::mutex gMutex;
std::vector<pid_t> gChildren;
// Exit statuses of children collected by reapFinished before anyone asked for them (the last
// few; a status nobody asks for is dropped with the oldest).
std::vector<std::pair<pid_t, int>> gFinished;
constexpr size_t kKeepFinished = 32;

int exitCode(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

// The kept exit code of a child collected earlier, taken out of the list; gMutex held.
std::optional<int> takeFinished(pid_t pid) {
    for (auto it = gFinished.begin(); it != gFinished.end(); ++it) {
        if (it->first != pid) continue;
        const int code = it->second;
        gFinished.erase(it);
        return code;
    }
    return std::nullopt;
}

}  // namespace

std::string ChildProcess::findInPath(const std::string& program) {
    if (program.empty()) return {};
    if (program.find('/') != std::string::npos)
        return ::access(program.c_str(), X_OK) == 0 ? program : std::string();
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    // The test includes the end so the last directory is seen: for "/a:/b" start goes 0, 3, then
    // 6, past the size of 5. Empty entries are skipped, not read as the current directory.
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        const std::string dir = dirs.substr(start, end - start);
        if (!dir.empty()) {
            const std::string candidate = dir + "/" + program;
            if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        }
        start = end + 1;
    }
    return {};
}

pid_t ChildProcess::spawn(const std::vector<std::string>& argv, const std::string& input,
                          std::string& error) {
    reapFinished();
    if (argv.empty() || argv[0].empty()) {
        error = "no program given";
        return -1;
    }
    if (input.size() > kMaxInput) {
        error = "input of " + std::to_string(input.size()) + " bytes is larger than " +
                std::to_string(kMaxInput);
        return -1;
    }
    const std::string program = findInPath(argv[0]);
    if (program.empty()) {
        error = "\"" + argv[0] + "\" was not found in PATH";
        return -1;
    }

    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    int pipeFds[2] = {-1, -1};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!input.empty()) {
        if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
            error = std::string("pipe failed: ") + std::strerror(errno);
            posix_spawn_file_actions_destroy(&actions);
            return -1;
        }
        posix_spawn_file_actions_adddup2(&actions, pipeFds[0], STDIN_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    }

    // The child gets no other descriptor of the game (database, sockets, log files).
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);

    // The child starts with the signals that end a program at their defaults, whatever this
    // process set for itself (it ignores SIGPIPE) or was started with (a shell's background job
    // ignores SIGINT).
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int signal : {SIGPIPE, SIGINT, SIGTERM}) sigaddset(&defaults, signal);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

    pid_t pid = -1;
    const int rc =
        ::posix_spawn(&pid, program.c_str(), &actions, &attributes, args.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (pipeFds[0] >= 0) ::close(pipeFds[0]);
    if (rc != 0) {
        if (pipeFds[1] >= 0) ::close(pipeFds[1]);
        error = "cannot start " + program + ": " + std::strerror(rc);
        return -1;
    }
    if (pipeFds[1] >= 0) {
        // The pipe holds 64 KiB, so this returns even if the child never reads. A child that
        // exits early makes the write fail with EPIPE (SIGPIPE is ignored by the game).
        size_t written = 0;
        while (written < input.size()) {
            const ssize_t n = ::write(pipeFds[1], input.data() + written, input.size() - written);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            written += static_cast<size_t>(n);
        }
        ::close(pipeFds[1]);
    }
    std::lock_guard<std::mutex> lock(gMutex);
    gChildren.push_back(pid);
    return pid;
}

void ChildProcess::reapFinished() {
    std::lock_guard<std::mutex> lock(gMutex);
    std::erase_if(gChildren, [](pid_t pid) {
        int status = 0;
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid) {
            if (gFinished.size() >= kKeepFinished) gFinished.erase(gFinished.begin());
            gFinished.emplace_back(pid, exitCode(status));
        }
        return r == pid || (r < 0 && errno == ECHILD);
    });
}

std::optional<int> ChildProcess::exitStatus(pid_t pid) {
    if (pid <= 0) return -1;
    std::lock_guard<std::mutex> lock(gMutex);
    if (const std::optional<int> kept = takeFinished(pid)) return kept;
    int status = 0;
    const pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == 0) return std::nullopt;
    std::erase(gChildren, pid);
    return r == pid ? exitCode(status) : -1;
}

int ChildProcess::waitFor(pid_t pid) {
    if (pid <= 0) return -1;
    int status = 0;
    pid_t r;
    do {
        r = ::waitpid(pid, &status, 0);
    } while (r < 0 && errno == EINTR);
    {
        std::lock_guard<std::mutex> lock(gMutex);
        std::erase(gChildren, pid);
    }
    if (r != pid) {
        // Collected earlier by reapFinished: its status was kept.
        std::lock_guard<std::mutex> lock(gMutex);
        return takeFinished(pid).value_or(-1);
    }
    return exitCode(status);
}

void ChildProcess::waitForAll() {
    std::vector<pid_t> children;
    {
        std::lock_guard<std::mutex> lock(gMutex);
        children = gChildren;
    }
    for (pid_t pid : children) {
        // Nobody asked for these statuses yet: keep them for exitStatus as reapFinished does.
        const int code = waitFor(pid);
        std::lock_guard<std::mutex> lock(gMutex);
        if (gFinished.size() >= kKeepFinished) gFinished.erase(gFinished.begin());
        gFinished.emplace_back(pid, code);
    }
}

}  // namespace embervale::desktop
