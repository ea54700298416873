#pragma once
// The app going to the background and coming back. The hosts call enterBackground when the
// window is minimised or loses focus and enterForeground when it is restored or regains it;
// the game's start code installs what it does then (pause music, refresh its online state).
// Frames stop while in the background (Director::pauseAnimation).
#include <functional>

namespace embervale::desktop {

/// Installs the game's handlers (either may be empty); replaces earlier ones.
void setLifecycleHandlers(std::function<void()> didEnterBackground,
                          std::function<void()> willEnterForeground);

/// Runs the background handler, then pauses frames. Does nothing when already in background.
void enterBackground();
/// Resumes frames, then runs the foreground handler. Does nothing when not in background.
void enterForeground();
bool isInBackground();

}  // namespace embervale::desktop
