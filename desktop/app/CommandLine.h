#pragma once
// The game's command-line options (see `embervale --help`).
#include <optional>
#include <string>

namespace embervale::desktop {

struct Options {
    bool headless = false;
    double seconds = 0.0;  // game seconds to run; 0 = until the window closes
    std::string dataDir;   // writable directory; default $XDG_DATA_HOME/embervale/
    std::string assetDir;  // asset root; default the build's asset folder
    std::string lang;      // "ja" or "en"; empty = English
    std::optional<unsigned long long> seed;  // scripted random source
    std::optional<long long> clock;          // fixed wall clock start
    std::string screenshot;                  // PNG written after the last frame
    std::string script;                      // timed input file
    bool autoplay = false;
    bool quiet = false;      // headless: no frame statistics line at the end
    bool progress = false;   // headless: a line per stage, boss, defeat, result, hub screen
    std::string shots;       // folder for a picture of each new screen
    bool gameClock = false;  // headless with --clock: the clock moves with game time
    std::string logFile;
    std::string trace;        // JSON-lines run trace
    std::string start;        // "stage:N" or "boss:N"
    std::string configFile;   // default $XDG_CONFIG_HOME/embervale/config.toml
    int scale = 2;            // window pixels per design unit (config, then --scale)
    bool scaleGiven = false;  // --scale was on the command line (it beats the config file)
    std::string apiRootUrl;   // --api-url: overrides the config's API root URL
};

/// The largest input script --script reads (16 MiB): far more than any hand-written script.
inline constexpr unsigned long long kMaxScriptBytes = 16ull << 20;

/// The longest run --seconds may ask for (about 115 days of game time).
inline constexpr double kMaxRunSeconds = 1e7;
/// --clock is kept to the years 1970 to 2200, so the game's clock arithmetic stays in range.
inline constexpr long long kMinClock = 0;
inline constexpr long long kMaxClock = 7258118400;  // 2200-01-01 00:00:00 UTC

/// `seconds` since 1970 brought into the range --clock accepts.
long long clampClock(long long seconds);

/// Fills `options` from argv. Returns an exit code when the program should stop now (--help:
/// 0; an unknown, repeated or malformed flag, or a value that cannot be used, such as
/// --seconds nan, an empty --data-dir or a --script that is not a regular file: 2, with a
/// message on stderr), nothing when it should run.
std::optional<int> parseCommandLine(int argc, char** argv, Options& options);

/// Why the directories the flags name cannot be used, or empty: --data-dir must be a directory
/// the game can write (a missing one is made), --assets an existing directory. Checked before
/// anything starts.
std::string directoryRefusal(const Options& options);

}  // namespace embervale::desktop
