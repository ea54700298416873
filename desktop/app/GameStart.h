#pragma once
// Connects the desktop program to the game: the application delegate starts the first scene
// and handles the window going to the background and coming back.
namespace embervale::desktop {

/// Installs the game's start scene and lifecycle handlers (AppStart, AppLifecycle).
void installGameStart();

}  // namespace embervale::desktop
