#pragma once
// Puts the sound the game makes into the run trace: a "music" event for every change of the
// background music (fields "file", "action" = play/stop/pause/resume, "loop", and "volume", the
// music volume at that moment) and a "sound" event for every effect that starts (fields "file"
// and "volume", the effects volume), as the audio engine reports them.
void installAudioTrace();
/// Stops reporting (the audio engine's listeners are cleared).
void uninstallAudioTrace();
