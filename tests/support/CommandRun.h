#pragma once
// Runs a shell command the way the program tests start the real game, and keeps what it printed.
#include <string>

namespace testsupport {

struct CommandRun {
    int status = -1;     // as pclose gives it; 0 when the command exited 0
    std::string output;  // its standard output (add 2>&1 to the command for the log too)
};

/// Runs `command` through the shell and reads its output to the end.
CommandRun runCommand(const std::string& command);

}  // namespace testsupport
