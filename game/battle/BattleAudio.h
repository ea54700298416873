#pragma once
// Short-hands for the battle's sounds: effects play once, music loops.
namespace battle {
void playSound(const char* file);
void playMusic(const char* file);
void stopMusic();
}  // namespace battle
