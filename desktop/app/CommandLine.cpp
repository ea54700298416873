#include "desktop/app/CommandLine.h"

#include <sys/stat.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace embervale::desktop {
namespace {

// --seconds as a whole number text: CLI11 takes an empty value for 0, which would run forever.
bool parseSeconds(const std::string& text, double& out) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() && errno == 0;
}

// Why the script file cannot be played, or empty. Only a regular file is read: a FIFO would
// block the start, a device (/dev/zero) would never end.
std::string scriptRefusal(const std::string& script) {
    struct stat st {};
    if (::stat(script.c_str(), &st) != 0) {
        return "--script " + script + " cannot be read: " + std::strerror(errno);
    }
    if (S_ISDIR(st.st_mode)) return "--script " + script + " is a directory; name a script file";
    if (!S_ISREG(st.st_mode)) {
        return "--script " + script + " is not a regular file (a pipe or a device); name a file";
    }
    if (static_cast<unsigned long long>(st.st_size) > kMaxScriptBytes) {
        return "--script " + script + " is larger than " + std::to_string(kMaxScriptBytes >> 20) +
               " MiB; a script that long is not an input script";
    }
    return "";
}

// What the given flags mean together; a message for the first that cannot be used, else empty.
std::string refusal(const CLI::App& app, Options& o, const std::string& secondsText) {
    for (const CLI::Option* option : app.get_options()) {
        if (option->count() > 1) return option->get_name() + " is given more than once";
    }
    if (app.count("--seconds") > 0 && !parseSeconds(secondsText, o.seconds)) {
        o.seconds = std::nan("");
    }
    if (!std::isfinite(o.seconds) || o.seconds < 0 || o.seconds > kMaxRunSeconds) {
        char text[200];
        snprintf(text, sizeof text,
                 "--seconds must be a number from 0 to %.0f (game seconds), not '%s'",
                 kMaxRunSeconds, secondsText.c_str());
        return text;
    }
    if (app.count("--data-dir") > 0 && o.dataDir.empty()) {
        return "--data-dir is empty; name a directory (or leave the flag out for the default)";
    }
    if (app.count("--assets") > 0 && o.assetDir.empty()) {
        return "--assets is empty; name the asset directory (or leave the flag out)";
    }
    if (app.count("--script") > 0 && o.script.empty()) return "--script is empty; name a file";
    // An empty root would quietly mean the configured server, not none.
    if (app.count("--api-url") > 0 && o.apiRootUrl.empty()) {
        return "--api-url is empty; name the API server's root URL (or leave the flag out)";
    }
    if (!o.script.empty()) return scriptRefusal(o.script);
    return "";
}
}  // namespace

std::string directoryRefusal(const Options& o) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!o.assetDir.empty() && !fs::is_directory(o.assetDir, ec)) {
        return "--assets " + o.assetDir +
               (fs::exists(o.assetDir, ec) ? " is not a directory" : " does not exist") +
               "; name the folder that holds the game's assets";
    }
    if (o.dataDir.empty()) return "";
    const std::string& dir = o.dataDir;
    if (!fs::exists(dir, ec)) {
        // A new player's folder is made; a path through a file or a read-only place is not.
        if (!fs::create_directories(dir, ec) && !fs::is_directory(dir)) {
            return "--data-dir " + dir + " cannot be made: " + ec.message();
        }
    } else if (!fs::is_directory(dir, ec)) {
        return "--data-dir " + dir + " is not a directory; name a folder for the saved game";
    }
    // Written to once, the way the database and the settings will be: the permission bits say
    // little for root or on special file systems such as /proc.
    std::string probe = (fs::path(dir) / ".embervale-write-check-XXXXXX").string();
    const int fd = ::mkstemp(probe.data());
    if (fd < 0) {
        return "--data-dir " + dir + " cannot be written (" + std::strerror(errno) +
               "); name a folder the game may write";
    }
    ::close(fd);
    ::unlink(probe.c_str());
    return "";
}

long long clampClock(long long seconds) { return std::clamp(seconds, kMinClock, kMaxClock); }

std::optional<int> parseCommandLine(int argc, char** argv, Options& o) {
    CLI::App app{"Embervale: a one-finger action game. Without --headless it opens a window."};
    app.add_flag("--headless", o.headless, "Run without a window at a fixed 1/60 s step");
    // Checked with the other values after parsing (a number from 0 to kMaxRunSeconds).
    std::string secondsText;
    app.add_option("--seconds", secondsText, "Game seconds to run, then exit (0 = until closed)");
    app.add_option("--data-dir", o.dataDir, "Writable directory (database, settings, screenshots)");
    app.add_option("--assets", o.assetDir, "Asset root directory");
    app.add_option("--lang", o.lang, "Device language: ja or en")
        ->check(CLI::IsMember({"ja", "en"}));
    app.add_option("--seed", o.seed, "Seed of the scripted random source");
    app.add_option("--clock", o.clock, "Wall clock start, seconds since 1970 (fixed clock)");
    app.add_option("--screenshot", o.screenshot, "Write the last frame as PNG to FILE");
    app.add_option("--script", o.script, "Play timed input (taps, drags, swipes, back, keys, pad buttons) from FILE");
    app.add_flag("--autoplay", o.autoplay, "Let the bot play");
    app.add_flag("--quiet", o.quiet, "Headless: leave out the frame statistics at the end");
    app.add_flag(
        "--progress", o.progress,
        "Headless: print a line per stage, boss, defeat, result and hub screen, and a summary");
    app.add_option("--shots", o.shots,
                   "Write a picture of each new screen into DIR (made when missing)");
    app.add_flag(
        "--game-clock", o.gameClock,
        "Headless: the wall clock moves with game time from --clock (hearts recover in long runs)");
    app.add_option("--log", o.logFile, "Append the log to FILE");
    app.add_option("--trace", o.trace, "Write the run trace (one JSON object per line) to FILE");
    app.add_option("--start", o.start, "Development: start at stage:N or boss:N");
    app.add_option("--config", o.configFile, "Configuration file (config.toml)");
    app.add_option("--scale", o.scale, "Window pixels per design unit (overrides the config)")
        ->check(CLI::Range(1, 6));
    app.add_option("--api-url", o.apiRootUrl, "API server root URL (overrides the config)");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help is a success; every other parse error (an unknown flag, a value that is not a
        // number or not one of the choices) is a usage error, exit code 2 like the checks below.
        const int code = app.exit(e);
        return code == 0 ? 0 : 2;
    }
    o.scaleGiven = app.count("--scale") > 0;
    if (const std::string why = refusal(app, o, secondsText); !why.empty()) {
        fprintf(stderr, "embervale: %s\n", why.c_str());
        return 2;
    }
    if (!o.assetDir.empty()) {
        // Asset paths found under a relative root are relative too, and some are looked up
        // again as asset names (a font found, then read): the root is made absolute once.
        std::error_code ec;
        const std::filesystem::path absolute = std::filesystem::absolute(o.assetDir, ec);
        if (!ec) o.assetDir = absolute.lexically_normal().string();
    }
    if (o.clock && clampClock(*o.clock) != *o.clock) {
        const long long given = *o.clock;
        o.clock = clampClock(given);
        fprintf(stderr, "embervale: --clock %lld is outside the years 1970 to 2200; using %lld\n",
                given, *o.clock);
    }
    return std::nullopt;
}

}  // namespace embervale::desktop
