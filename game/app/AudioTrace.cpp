#include "app/AudioTrace.h"

#include "app/RunTrace.h"
#include "engine/audio/AudioEngine.h"

void installAudioTrace() {
    auto* audio = eng::AudioEngine::getInstance();
    // The listeners stay installed for the whole run: an event is built only while the trace
    // takes it, since effects start many times a second in a battle.
    audio->setMusicListener([audio](const std::string& file, const std::string& action, bool loop) {
        RunTrace& trace = RunTrace::instance();
        if (!trace.isRecording()) return;
        // The volume too: music switched off in the settings still starts, silently.
        trace.event("music", {{"file", file},
                              {"action", action},
                              {"loop", loop},
                              {"volume", audio->getBackgroundMusicVolume()}});
    });
    audio->setEffectListener([audio](const std::string& file) {
        RunTrace& trace = RunTrace::instance();
        if (!trace.isRecording()) return;
        trace.event("sound", {{"file", file}, {"volume", audio->getEffectsVolume()}});
    });
}

void uninstallAudioTrace() {
    auto* audio = eng::AudioEngine::getInstance();
    audio->setMusicListener(nullptr);
    audio->setEffectListener(nullptr);
}
