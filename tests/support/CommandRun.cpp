/*
 * Collects the command's output through a pipe until fread() returns 0, then takes the status from
 * pclose(); if popen() fails, the status stays -1.
 */
#include "support/CommandRun.h"

#include <array>
#include <cstdio>

namespace testsupport {

CommandRun runCommand(const std::string& command) {
    CommandRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> buffer;
    while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe))
        run.output.append(buffer.data(), n);
    run.status = pclose(pipe);
    return run;
}

}  // namespace testsupport
