#include "desktop/app/CommandLine.h"

#include <CLI/CLI.hpp>

namespace embervale::desktop {

std::optional<int> parseCommandLine(int argc, char** argv, Options& o) {
    CLI::App app{"Embervale: a one-finger action game. Without --headless it opens a window."};
    app.add_flag("--headless", o.headless, "Run without a window at a fixed 1/60 s step");
    app.add_option("--seconds", o.seconds, "Game seconds to run, then exit (0 = until closed)")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--data-dir", o.dataDir, "Writable directory (database, settings, screenshots)");
    app.add_option("--assets", o.assetDir, "Asset root directory");
    app.add_option("--lang", o.lang, "Device language: ja or en")
        ->check(CLI::IsMember({"ja", "en"}));
    app.add_option("--seed", o.seed, "Seed of the scripted random source");
    app.add_option("--clock", o.clock, "Wall clock start, seconds since 1970 (fixed clock)");
    app.add_option("--screenshot", o.screenshot, "Write the last frame as PNG to FILE");
    app.add_option("--script", o.script, "Play timed input (taps, drags, swipes, back) from FILE");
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
    return std::nullopt;
}

}  // namespace embervale::desktop
