#pragma once
// The embervale-server program: `embervale-server [flags]` serves the API until SIGINT or
// SIGTERM; `embervale-server admin COMMAND` works on the same database and exits.
namespace server {

class ServerCommandLine {
  public:
    /// Parses the flags, runs the server or the admin command; the process exit code.
    static int run(int argc, char** argv);
};

}  // namespace server
