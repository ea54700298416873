#include "desktop/app/CommandLine.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace embervale::desktop {
namespace {

// What the given flags mean together; a message for the first that cannot be used, else empty.
std::string refusal(const CLI::App& app, const Options& o) {
    if (!std::isfinite(o.seconds) || o.seconds < 0 || o.seconds > kMaxRunSeconds) {
        char text[160];
        snprintf(text, sizeof text, "--seconds must be a number from 0 to %.0f (game seconds)",
                 kMaxRunSeconds);
        return text;
    }
    if (app.count("--data-dir") > 0 && o.dataDir.empty()) {
        return "--data-dir is empty; name a directory (or leave the flag out for the default)";
    }
    std::error_code ec;
    if (!o.script.empty() && std::filesystem::is_directory(o.script, ec)) {
        return "--script " + o.script + " is a directory; name a script file";
    }
    if (app.count("--script") > 0 && o.script.empty()) return "--script is empty; name a file";
    return "";
}

}  // namespace

long long clampClock(long long seconds) { return std::clamp(seconds, kMinClock, kMaxClock); }

std::optional<int> parseCommandLine(int argc, char** argv, Options& o) {
    CLI::App app{"Embervale: a one-finger action game. Without --headless it opens a window."};
    app.add_flag("--headless", o.headless, "Run without a window at a fixed 1/60 s step");
    // Checked with the other values after parsing (a number from 0 to kMaxRunSeconds).
    app.add_option("--seconds", o.seconds, "Game seconds to run, then exit (0 = until closed)");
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
        return app.exit(e);
    }
    o.scaleGiven = app.count("--scale") > 0;
    if (const std::string why = refusal(app, o); !why.empty()) {
        fprintf(stderr, "embervale: %s\n", why.c_str());
        return 2;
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
