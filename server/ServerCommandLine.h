#pragma once
// The embervale-server program: `embervale-server [flags]` serves the API until SIGINT or
// SIGTERM; `embervale-server admin COMMAND` works on the same database and exits.
namespace server {

/// The key the server expects when no --api-key or EMBERVALE_API_KEY is given: the local
/// development key, the same one the game uses by default. A deployment sets its own.
inline constexpr const char* kDevelopmentApiKey =
    "EmbervaleLocalDevelopmentKey0123456789abcdefghijkl";

class ServerCommandLine {
  public:
    /// Parses the flags, runs the server or the admin command; the process exit code.
    static int run(int argc, char** argv);
};

}  // namespace server
