#include "app/AudioTrace.h"

#include "app/RunTrace.h"
#include "engine/audio/AudioEngine.h"

void installAudioTrace() {
    auto* audio = eng::AudioEngine::getInstance();
    audio->setMusicListener([](const std::string& file, const std::string& action, bool loop) {
        // The volume too: music switched off in the settings still starts, silently.
        RunTrace::instance().event(
            "music", {{"file", file},
                      {"action", action},
                      {"loop", loop},
                      {"volume", eng::AudioEngine::getInstance()->getBackgroundMusicVolume()}});
    });
    audio->setEffectListener([](const std::string& file) {
        RunTrace::instance().event(
            "sound",
            {{"file", file}, {"volume", eng::AudioEngine::getInstance()->getEffectsVolume()}});
    });
}

void uninstallAudioTrace() {
    auto* audio = eng::AudioEngine::getInstance();
    audio->setMusicListener(nullptr);
    audio->setEffectListener(nullptr);
}
