#pragma once
// Runs the game without a window: the Director at a fixed 1/60 s step, as fast as the machine
// allows, drawing only frames someone asked for.
#include "desktop/app/CommandLine.h"

namespace embervale::desktop {

/// The fixed step of headless runs, in seconds.
inline constexpr float kHeadlessStep = 1.0f / 60.0f;

/// Frames needed for `seconds` of game time at the fixed step (0 for 0).
long headlessFrameCount(double seconds);

/// Runs the start scene, then frames for `options.seconds` of game time (0: until SIGINT or
/// SIGTERM). Returns the process exit code.
int runHeadless(const Options& options);

}  // namespace embervale::desktop
