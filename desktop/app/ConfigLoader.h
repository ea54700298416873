#pragma once
// Reads config.toml into the game's settings: built-in defaults, then the file, then the flags.
// A missing file keeps the defaults; a file that is not valid TOML is reported and ignored
// whole; a key of the wrong type or an unknown key is reported and skipped.
#include <string>

#include "desktop/app/CommandLine.h"

class GameSettings;

namespace embervale::desktop {

/// "$XDG_CONFIG_HOME/embervale/config.toml", or "~/.config/embervale/config.toml".
std::string defaultConfigPath();

/// Fills `settings` from the TOML file at `path` (on top of what it holds). `mustExist`: the
/// user named the file, so its absence is a warning rather than a note. False when the file
/// was missing or unreadable as TOML (the settings are then unchanged).
bool loadConfigFile(const std::string& path, bool mustExist, GameSettings& settings);

/// The whole start-up order: defaults, the file of --config (or the default path), then the
/// flags that override settings. Writes the window scale that wins back into `options.scale`.
void applyConfiguration(Options& options, GameSettings& settings);

}  // namespace embervale::desktop
