#pragma once
// The hook between the desktop program and the game: the game's start code installs the
// function that builds and runs its first scene; the program calls it once the platform,
// audio, HTTP client and director are up.
#include <functional>

namespace embervale::desktop {

/// Installs the game's start (replacing any earlier one). It must run a scene on the Director.
void setStartScene(std::function<void()> start);
bool hasStartScene();

/// Runs the installed start. Without one (or when it ran no scene) an empty scene runs, so
/// the loop always has something to tick; that is logged.
void runStartScene();

}  // namespace embervale::desktop
