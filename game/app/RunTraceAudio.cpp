/*
 * Hooks two listeners into the audio engine that turn its reports into trace events; they look up
 * the trace at each call, so it may be opened later.
 */
#include "app/RunTraceAudio.h"

#include "app/RunTrace.h"
#include "engine/audio/AudioEngine.h"

void connectAudioToRunTrace() {
    auto* audio = eng::AudioEngine::getInstance();
    audio->setMusicListener([](const std::string& file, const std::string& action, bool loop) {
        nlohmann::json fields = {{"file", file}, {"action", action}};
        // Other actions carry no "loop" field.
        if (action == "play") fields["loop"] = loop;
        RunTrace::instance().event("music", fields);
    });
    audio->setEffectListener(
        [](const std::string& file) { RunTrace::instance().event("sound", {{"file", file}}); });
}
