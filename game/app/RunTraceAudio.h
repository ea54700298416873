#pragma once
// Reports every change of the music and every sound effect to the run trace ("music" and
// "sound" events), whoever plays them.
void connectAudioToRunTrace();
