#pragma once
// Starts helper programs (the link opener, a clipboard tool) directly, never through a shell:
// every argument reaches the program as one word, whatever characters it holds.
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace embervale::desktop {

class ChildProcess {
public:
    /// Starts argv[0] (searched in PATH when it holds no "/") with `argv`. `input`, when not
    /// empty, is written to its standard input, which is then closed (at most 64 KiB, so the
    /// write cannot block on a child that does not read). Returns the child's pid, or -1 with
    /// `error` saying why. Finished children are reaped by later calls and by reapFinished().
    static pid_t spawn(const std::vector<std::string>& argv, const std::string& input,
                       std::string& error);

    /// Collects children that have exited, so none lingers as a zombie.
    static void reapFinished();
    /// Waits for `pid` to end; its exit status, or -1 (tests, shut-down).
    static int waitFor(pid_t pid);
    /// Without waiting: the exit status of `pid` once it has ended (-1 when it died of a signal
    /// or is not a child of ours), nothing while it runs.
    static std::optional<int> exitStatus(pid_t pid);
    /// Waits for every child started here that has not been collected yet.
    static void waitForAll();

    /// Full path of `program` found in PATH (or itself when it holds a "/" and is executable);
    /// empty when there is none.
    static std::string findInPath(const std::string& program);
};

}  // namespace embervale::desktop
