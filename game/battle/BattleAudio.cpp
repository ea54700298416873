/*
 * Passes each call to the shared audio engine and keeps no state, so music plays on after its
 * caller.
 */
#include "battle/BattleAudio.h"

#include "engine/audio/AudioEngine.h"

namespace battle {

void playSound(const char* file) { eng::AudioEngine::getInstance()->playEffect(file); }

void playMusic(const char* file) { eng::AudioEngine::getInstance()->playBackgroundMusic(file, true); }

void stopMusic() { eng::AudioEngine::getInstance()->stopBackgroundMusic(); }

}  // namespace battle
