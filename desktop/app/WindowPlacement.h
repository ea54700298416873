#pragma once
// The window's size and mode kept between runs in config.toml's [desktop] table
// (window_width, window_height, fullscreen). Writing touches only those three lines: every
// other line of the user's file, comments and order included, stays as it was.
#include <string>

namespace embervale::desktop {

struct WindowPlacement {
    /// Window sizes outside this range (SDL window units) are not taken from the file.
    static constexpr int kMinSide = 100;
    static constexpr int kMaxSide = 16384;

    int width = 0, height = 0;  // 0: not known (the window opens at --scale)
    bool fullscreen = false;

    bool hasSize() const { return width > 0 && height > 0; }
    bool operator==(const WindowPlacement&) const = default;
};

/// The placement stored in the file at `path`; nothing known when the file is missing, is not
/// valid TOML or holds values out of range (those are logged by the config loader).
WindowPlacement readWindowPlacement(const std::string& path);

/// `text` (a config file) with the three keys of [desktop] set to `placement`: lines already
/// there are replaced, missing ones added at the end of the table, the table added at the end
/// of the file when it has none. Every other line is kept byte for byte.
std::string withWindowPlacement(const std::string& text, const WindowPlacement& placement);

/// Writes the placement into the file at `path` (made, with its folder, when missing),
/// atomically. A file that is not valid TOML is left alone (false, with a log line): the user
/// has something to fix and we would only add to it.
bool writeWindowPlacement(const std::string& path, const WindowPlacement& placement);

}  // namespace embervale::desktop
