#pragma once
// The development start: `--start stage:N` runs a new run's battle field of stage index N,
// `--start boss:N` that stage's boss scene, skipping the menus.
#include <optional>
#include <string>

namespace embervale::desktop {

struct DirectStart {
    int stage = 0;      // 0 to 19
    bool boss = false;
};

/// Parses "stage:N" or "boss:N" (N from 0 to 19); nothing, with a log line saying what is
/// accepted, for anything else.
std::optional<DirectStart> parseDirectStart(const std::string& text);

/// Installs the start: the data are seeded, then the battle scene runs as a new run.
void installDirectStart(const DirectStart& start);

}  // namespace embervale::desktop
