/*
 * Plays one music track and a limited number of overlapping effects through SDL_mixer. The device
 * is opened by init or by the first load, with SDL's dummy driver as the fallback. Clips are
 * cached by full path and owned here until end or an unload frees them. Callers hold effect ids,
 * which channelIds_ ties to mixer channels, while music is tracked by currentMusic_ and
 * musicPaused_. Listeners hear of music changes and effect requests.
 */
#include "engine/audio/AudioEngine.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"

namespace eng {
namespace {
constexpr int kFrequency = 44100;
constexpr int kChunkSize = 1024;
constexpr int kEffectChannels = 16;

float clampVolume(float v) {
    if (!(v >= 0.0f)) return 0.0f;  // NaN counts as silent
    return std::min(v, 1.0f);
}

// The mixer's scale is 0 to 128, so 0.5 becomes 64 and 0.3 becomes 38 (from 38.4).
int mixerVolume(float v) { return static_cast<int>(std::lround(clampVolume(v) * MIX_MAX_VOLUME)); }

// Finds `file` in the asset search paths and decodes it once; later calls get the cached clip.
// A missing or undecodable file is logged once (by name or by path) and yields null.
template <class Clip, class Decode>
Clip* loadClip(const std::string& file, const char* kind, std::map<std::string, Clip*>& cache,
               std::set<std::string>& reported, Decode decode) {
    std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    if (path.empty()) {
        if (reported.insert(file).second) {
            ENG_LOGW("AudioEngine: %s file %s not found in the asset search paths", kind,
                     file.c_str());
        }
        return nullptr;
    }
    // The key is the resolved path, so two names that lead to the same file share one clip.
    auto it = cache.find(path);
    if (it != cache.end()) return it->second;
    Clip* clip = decode(path.c_str());
    // A failure is not cached: a later call tries to decode again, and only the log message is
    // held back.
    if (!clip) {
        if (reported.insert(path).second) {
            ENG_LOGW("AudioEngine: cannot decode %s %s: %s", kind, path.c_str(), Mix_GetError());
        }
        return nullptr;
    }
    cache[path] = clip;
    return clip;
}
}  // namespace

AudioEngine* AudioEngine::getInstance() {
    static AudioEngine instance;
    return &instance;
}

AudioEngine::~AudioEngine() { end(); }

// An explicit call tries the device again even after a failure, unlike ensureOpen, which gives up
// after the first attempt until end resets triedOpen_.
bool AudioEngine::init() {
    triedOpen_ = true;
    if (open_) return true;
    open_ = openDevice();
    return open_;
}

bool AudioEngine::ensureOpen() {
    if (open_) return true;
    if (triedOpen_) return false;  // failed once already; the log said why
    return init();
}

bool AudioEngine::openDevice() {
    bool deviceOpen = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 &&
                      Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, 2, kChunkSize) == 0;
    if (!deviceOpen) {
        // No sound card, no sound server: go on silently rather than without an audio engine,
        // so music and effects keep their state and the game behaves the same.
        ENG_LOGW("AudioEngine: cannot open the audio device (%s); using the silent driver",
                 SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        // SDL reads this hint when the audio subsystem starts, so the subsystem is shut down
        // before it and started again after it.
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        deviceOpen = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 &&
                     Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, 2, kChunkSize) == 0;
        if (!deviceOpen) {
            ENG_LOGE("AudioEngine: cannot open even the silent audio driver (%s); no sound",
                     SDL_GetError());
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
    }
    // Mix_Init returns a mask of the decoders that are available. A missing MP3 decoder is not
    // fatal, as the other formats do not depend on it.
    int decoders = Mix_Init(MIX_INIT_MP3);
    mp3_ = (decoders & MIX_INIT_MP3) != 0;
    if (!mp3_)
        ENG_LOGW("AudioEngine: no MP3 decoder (%s); MP3 music will not play", Mix_GetError());
    channels_ = Mix_AllocateChannels(kEffectChannels);
    // Indexed by channel; 0 means no effect has been given that channel yet.
    channelIds_.assign(static_cast<size_t>(channels_), 0);
    // Volumes set while the device was closed were only stored, and take effect here.
    Mix_VolumeMusic(mixerVolume(musicVolume_));
    Mix_Volume(-1, mixerVolume(effectsVolume_));
    return true;
}

void AudioEngine::end() {
    if (open_) {
        // Order matters: playback stops first, the clips are freed while the mixer is still open,
        // and the device closes after that.
        Mix_HaltMusic();
        Mix_HaltChannel(-1);
        for (auto& [path, music] : music_) Mix_FreeMusic(music);
        for (auto& [path, chunk] : effects_) Mix_FreeChunk(chunk);
        Mix_CloseAudio();
        while (Mix_Init(0)) Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    // Clearing this state lets the next load or init open the device afresh. The volumes are not
    // touched, so they carry over.
    music_.clear();
    effects_.clear();
    reported_.clear();
    channelIds_.clear();
    currentMusic_.clear();
    musicPaused_ = false;
    open_ = false;
    triedOpen_ = false;
    mp3_ = false;
    channels_ = 0;
}

Mix_Music* AudioEngine::loadMusic(const std::string& file) {
    if (!ensureOpen()) return nullptr;
    return loadClip(file, "music", music_, reported_,
                    [](const char* path) { return Mix_LoadMUS(path); });
}

Mix_Chunk* AudioEngine::loadEffect(const std::string& file) {
    if (!ensureOpen()) return nullptr;
    return loadClip(file, "sound", effects_, reported_,
                    [](const char* path) { return Mix_LoadWAV(path); });
}

// Reports the track named by currentMusic_ at the time of the call, so callers set the name before
// a play report and clear it after a stop report.
void AudioEngine::notifyMusic(const std::string& action, bool loop) {
    if (musicListener_) musicListener_(currentMusic_, action, loop);
}

// ---- music ----

void AudioEngine::preloadBackgroundMusic(const std::string& file) { loadMusic(file); }

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    Mix_Music* music = loadMusic(file);
    if (!music) return;
    if (Mix_PlayMusic(music, loop ? -1 : 0) != 0) {
        ENG_LOGW("AudioEngine: cannot play music %s: %s", file.c_str(), Mix_GetError());
        return;
    }
    // Recorded only after the mixer accepted the track, so a failed start leaves the name and the
    // pause flag alone.
    currentMusic_ = file;
    musicPaused_ = false;
    notifyMusic("play", loop);
}

void AudioEngine::stopBackgroundMusic(bool releaseData) {
    if (!open_ || currentMusic_.empty()) return;
    Mix_HaltMusic();
    notifyMusic("stop");
    if (releaseData) {
        // The cache is keyed by full path while currentMusic_ holds the name the caller gave, so
        // it is resolved again.
        std::string path = FileUtils::getInstance()->fullPathForFilename(currentMusic_);
        auto it = music_.find(path);
        if (it != music_.end()) {
            Mix_FreeMusic(it->second);
            // The entry must go together with the music it points to, or the next load would
            // return a freed pointer.
            music_.erase(it);
        }
    }
    currentMusic_.clear();
    musicPaused_ = false;
}

void AudioEngine::pauseBackgroundMusic() {
    if (!isBackgroundMusicPlaying()) return;
    Mix_PauseMusic();
    musicPaused_ = true;
    notifyMusic("pause");
}

void AudioEngine::resumeBackgroundMusic() {
    if (!open_ || currentMusic_.empty() || !musicPaused_) return;
    Mix_ResumeMusic();
    musicPaused_ = false;
    notifyMusic("resume");
}

bool AudioEngine::isBackgroundMusicPlaying() const {
    // currentMusic_ stays set when a track runs out, so the mixer is asked too; the mixer also
    // counts paused music as playing, which is why musicPaused_ is checked separately.
    return open_ && !currentMusic_.empty() && !musicPaused_ && Mix_PlayingMusic() != 0;
}

bool AudioEngine::isBackgroundMusicPaused() const {
    return open_ && !currentMusic_.empty() && musicPaused_;
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    musicVolume_ = clampVolume(volume);
    if (open_) Mix_VolumeMusic(mixerVolume(musicVolume_));
}

// ---- effects ----

void AudioEngine::preloadEffect(const std::string& file) { loadEffect(file); }

void AudioEngine::unloadEffect(const std::string& file) {
    if (!open_) return;
    std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    auto it = effects_.find(path);
    if (it == effects_.end()) return;
    for (int channel = 0; channel < channels_; ++channel) {
        // Halts the channels that hold this clip before its samples are freed.
        if (Mix_GetChunk(channel) == it->second) Mix_HaltChannel(channel);
    }
    Mix_FreeChunk(it->second);
    effects_.erase(it);
}

unsigned AudioEngine::playEffect(const std::string& file, bool loop) {
    Mix_Chunk* chunk = loadEffect(file);
    if (!chunk) return 0;
    // Reported before a channel is taken: whether one is free depends on how far the mixer
    // thread has got, and the report must not (run traces compare runs frame by frame).
    if (effectListener_) effectListener_(file);
    // Channel -1 takes the first free one. The last argument counts extra plays: 0 plays once, -1
    // loops without end.
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    // The upper bound protects the channelIds_ lookup below, which has channels_ entries.
    if (channel < 0 || channel >= channels_) {
        ENG_LOGD("AudioEngine: no free channel for %s (%s)", file.c_str(), Mix_GetError());
        return 0;
    }
    Mix_Volume(channel, mixerVolume(effectsVolume_));
    unsigned id = nextEffectId_++;
    // Skips 0 when the counter wraps, because 0 is what callers get when nothing was played.
    if (nextEffectId_ == 0) nextEffectId_ = 1;
    channelIds_[static_cast<size_t>(channel)] = id;
    return id;
}

int AudioEngine::channelOf(unsigned id) const {
    if (id == 0) return -1;
    // An id stays in the table after its sound ends, until the channel is given to another effect;
    // a replaced id is no longer found and yields -1.
    auto it = std::find(channelIds_.begin(), channelIds_.end(), id);
    return it == channelIds_.end() ? -1 : static_cast<int>(it - channelIds_.begin());
}

void AudioEngine::stopEffect(unsigned id) {
    int channel = channelOf(id);
    if (open_ && channel >= 0) Mix_HaltChannel(channel);
}

void AudioEngine::stopAllEffects() {
    if (open_) Mix_HaltChannel(-1);
}

bool AudioEngine::isEffectPlaying(unsigned id) const {
    int channel = channelOf(id);
    // A channel found by id may already have gone quiet, so the mixer decides.
    return open_ && channel >= 0 && Mix_Playing(channel) != 0;
}

void AudioEngine::setEffectsVolume(float volume) {
    effectsVolume_ = clampVolume(volume);
    // Channel -1 applies the volume to all channels, including sounds already playing.
    if (open_) Mix_Volume(-1, mixerVolume(effectsVolume_));
}

}  // namespace eng
