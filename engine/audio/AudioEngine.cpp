/*
 * Plays one piece of music and up to 16 effects, either through SDL_mixer or by bookkeeping alone.
 * Both outputs share one path: a play call goes to loadClip, which opens the output if needed,
 * resolves the name to a full path and returns a cached clip; the caller then starts it and
 * records its state. Without a device, a clip is only a length read from the file's headers, and
 * whether it still plays is worked out by comparing an end time with the Director's clock. Clips
 * must stay in their maps while a channel or the music uses them, so sounds are halted before
 * their data is freed.
 */
#include "engine/audio/AudioEngine.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <optional>

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/scene/Director.h"

namespace eng {
namespace {
constexpr int kFrequency = AudioEngine::kDeviceFrequency;
constexpr int kChunkSize = 1024;
constexpr int kEffectChannels = 16;
// End time and remaining time of looped music; no clock value reaches it.
constexpr double kForever = std::numeric_limits<double>::infinity();

float clampVolume(float v) {
    if (!(v >= 0.0f)) return 0.0f;  // NaN counts as silent
    return std::min(v, 1.0f);
}

int mixerVolume(float v) { return static_cast<int>(std::lround(clampVolume(v) * MIX_MAX_VOLUME)); }

double now() { return Director::getInstance()->getTotalTime(); }

// Builds the value from the last byte down, so the first byte ends up lowest: 44 AC 00 00 (hex)
// gives 0xAC44, which is 44100. At most 4 bytes fit the result.
uint32_t readLE(const unsigned char* p, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

// ---- the silent mixer's file reader: lengths from headers, nothing decoded ----

/// A RIFF/WAVE file's length: its data chunk over the byte rate of its fmt chunk.
std::optional<double> wavSeconds(const std::string& bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    if (bytes.size() < 12 || std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0)
        return std::nullopt;
    uint32_t byteRate = 0;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const uint32_t size = readLE(p + at + 4, 4);
        // The byte rate sits 8 bytes into the fmt body, so the 16 basic bytes must be present in
        // the file before it is read.
        if (std::memcmp(p + at, "fmt ", 4) == 0 && size >= 16 && at + 8 + 16 <= bytes.size()) {
            byteRate = readLE(p + at + 8 + 8, 4);
        } else if (std::memcmp(p + at, "data", 4) == 0) {
            // The length needs the byte rate, so a data chunk that comes before a usable fmt chunk
            // gives no length.
            if (byteRate == 0) return std::nullopt;
            const size_t available = bytes.size() - (at + 8);
            // Counts no more data than the file holds, so a truncated file gets the length of what
            // is there. At 176400 bytes per second (44.1 kHz, 16-bit, stereo), 352800 bytes last 2
            // seconds.
            return static_cast<double>(std::min<size_t>(size, available)) / byteRate;
        }
        // RIFF pads chunks of odd size with one byte that the size field leaves out.
        at += 8 + size + (size & 1);
    }
    return std::nullopt;
}

/// An MPEG audio frame header at `p`: the frame's bytes and samples, or nothing.
std::optional<std::pair<size_t, double>> mpegFrame(const unsigned char* p) {
    // A frame starts with 11 set bits. The caller must guarantee that the header's bytes are
    // readable at `p`.
    if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0) return std::nullopt;
    const int version = (p[1] >> 3) & 3;  // 3: MPEG-1, 2: MPEG-2, 0: MPEG-2.5
    const int layer = (p[1] >> 1) & 3;    // 1: layer III, 2: II, 3: I
    const int bitrateIndex = p[2] >> 4;
    const int rateIndex = (p[2] >> 2) & 3;
    const int padding = (p[2] >> 1) & 1;
    // Refuses the reserved version, layer and sample rate codes, the forbidden bitrate 15, and
    // bitrate 0, which states no rate to compute a frame size from. This also keeps the table
    // indexes below in range.
    if (version == 1 || layer == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3)
        return std::nullopt;
    static const int kV1[3][15] = {
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},     // III
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},    // II
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448}  // I
    };
    static const int kV2[3][15] = {
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256}};
    static const int kRates[3] = {44100, 48000, 32000};
    const bool v1 = version == 3;
    const int kbps = (v1 ? kV1 : kV2)[layer - 1][bitrateIndex];
    // The lower versions halve and quarter the MPEG-1 rates: 44100 becomes 22050 for MPEG-2 and
    // 11025 for MPEG-2.5.
    const int rate = kRates[rateIndex] >> (v1 ? 0 : version == 2 ? 1 : 2);
    size_t bytes = 0;
    double samples = 0;
    if (layer == 3) {
        bytes = static_cast<size_t>((12 * kbps * 1000 / rate + padding) * 4);
        samples = 384;
    } else {
        const int perFrame = (layer == 1 && !v1) ? 576 : 1152;
        // The header FF FB 90 means MPEG-1 layer III, 128 kbps, 44100 Hz: 144 * 128 * 1000 / 44100
        // gives 417 bytes without padding, and 1152 samples last about 0.026 seconds.
        bytes = static_cast<size_t>(perFrame / 8 * kbps * 1000 / rate + padding);
        samples = perFrame;
    }
    // A frame can't be shorter than its own header; refusing it also ensures that the walk in
    // mp3Seconds moves forward.
    if (bytes < 4) return std::nullopt;
    return std::make_pair(bytes, samples / rate);
}

/// An MP3 file's length: the frames after an optional ID3v2 tag, walked header to header.
std::optional<double> mp3Seconds(const std::string& bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    size_t at = 0;
    if (bytes.size() >= 10 && std::memcmp(p, "ID3", 3) == 0) {
        // The tag size holds 7 bits per byte and leaves out the 10-byte tag header. Size bytes 0,
        // 0, 2, 1 mean 2 * 128 + 1 = 257, so the frames start at 267.
        at = 10 + ((p[6] & 0x7F) << 21 | (p[7] & 0x7F) << 14 | (p[8] & 0x7F) << 7 | (p[9] & 0x7F));
    }
    double seconds = 0;
    int frames = 0;
    while (at + 4 <= bytes.size()) {
        auto frame = mpegFrame(p + at);
        // The walk ends at the first bytes that are no frame header, such as a trailing tag, and
        // keeps the time summed so far. As each frame brings its own length, files with a varying
        // bitrate are measured too.
        if (!frame) break;
        seconds += frame->second;
        ++frames;
        at += frame->first;
    }
    if (frames == 0) return std::nullopt;
    return seconds;
}

/// The length of a sound file the silent mixer can take, or nothing when it is not one.
std::optional<double> soundSeconds(const std::string& path) {
    // One read of the whole file (the game loads its sounds while starting): not a
    // character at a time.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return std::nullopt;
    // The stream was opened at its end, so the position is the file size.
    const std::streamoff size = in.tellg();
    if (size < 0) return std::nullopt;
    std::string bytes(static_cast<size_t>(size), '\0');
    in.seekg(0);
    if (!in.read(bytes.data(), size)) return std::nullopt;
    if (auto wav = wavSeconds(bytes)) return wav;
    return mp3Seconds(bytes);
}

}  // namespace

AudioEngine* AudioEngine::getInstance() {
    static AudioEngine instance;
    return &instance;
}

AudioEngine::~AudioEngine() { end(); }

bool AudioEngine::init(Output output) {
    // Set before anything can fail, so that ensureOpen doesn't retry a failed opening on every
    // later call. A direct call to init still tries again.
    triedOpen_ = true;
    // An open engine keeps its output whatever is asked for; end() must come first to change it.
    if (open_) return true;
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    const bool noSoundWanted = driver && std::strcmp(driver, "dummy") == 0;
    silent_ = output == Output::Silent || (output == Output::Automatic && noSoundWanted);
    if (!silent_ && !openDevice(output == Output::Device)) {
        // Only an explicit request for the device can fail here. Automatic falls back to the
        // silent mixer.
        if (output == Output::Device) return false;
        silent_ = true;
    }
    if (silent_) {
        mp3_ = true;  // its header reader takes MP3 as well as WAV
        channels_ = kEffectChannels;
    }
    // One entry per mixer channel, indexed by channel number, so its size must match channels_.
    channelState_.assign(static_cast<size_t>(channels_), Channel{});
    open_ = true;
    return true;
}

bool AudioEngine::ensureOpen() {
    if (open_) return true;
    if (triedOpen_) return false;  // failed once already; the log said why
    return init();
}

bool AudioEngine::openDevice(bool allowDummyDriver) {
    bool deviceOpen = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 &&
                      Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, AudioEngine::kDeviceChannels, kChunkSize) == 0;
    if (!deviceOpen) {
        ENG_LOGW("AudioEngine: cannot open the audio device (%s); %s", SDL_GetError(),
                 allowDummyDriver ? "using SDL's dummy driver" : "using the silent mixer");
        // SDL picks its audio driver when the subsystem starts, so the subsystem is shut down
        // before the hint is set and then started again.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        if (!allowDummyDriver) return false;
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        deviceOpen = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 &&
                     Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, AudioEngine::kDeviceChannels, kChunkSize) == 0;
        if (!deviceOpen) {
            ENG_LOGE("AudioEngine: cannot open even the dummy audio driver (%s); no sound",
                     SDL_GetError());
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
    }
    int decoders = Mix_Init(MIX_INIT_MP3);
    mp3_ = (decoders & MIX_INIT_MP3) != 0;
    if (!mp3_)
        ENG_LOGW("AudioEngine: no MP3 decoder (%s); MP3 music will not play", Mix_GetError());
    channels_ = Mix_AllocateChannels(kEffectChannels);
    // The volume setters only store their value while no device is open; volumes chosen earlier
    // reach the mixer here.
    Mix_VolumeMusic(mixerVolume(musicVolume_));
    Mix_Volume(-1, mixerVolume(effectsVolume_));
    return true;
}

void AudioEngine::freeClip(Clip& clip) {
    if (clip.music) Mix_FreeMusic(clip.music);
    if (clip.chunk) Mix_FreeChunk(clip.chunk);
    clip = Clip{};
}

// Halts playback, then frees the clips, and closes the mixer last. Volumes, listeners and the
// effect id counter survive, and the music listener gets no "stop".
void AudioEngine::end() {
    if (open_ && !silent_) {
        Mix_HaltMusic();
        Mix_HaltChannel(-1);
    }
    for (auto& [path, clip] : music_) freeClip(clip);
    for (auto& [path, clip] : effects_) freeClip(clip);
    if (open_ && !silent_) {
        Mix_CloseAudio();
        while (Mix_Init(0)) Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    music_.clear();
    effects_.clear();
    reported_.clear();
    channelState_.clear();
    currentMusic_.clear();
    musicPaused_ = false;
    open_ = false;
    // Lets the next call that needs the output open it again through ensureOpen.
    triedOpen_ = false;
    silent_ = false;
    mp3_ = false;
    channels_ = 0;
}

// Finds `file` in the asset search paths and loads it once; later calls get the cached clip.
// A missing or unusable file is logged once (by name or by path) and yields null.
const AudioEngine::Clip* AudioEngine::loadClip(const std::string& file, bool music) {
    if (!ensureOpen()) return nullptr;
    const char* kind = music ? "music" : "sound";
    std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    if (path.empty()) {
        if (reported_.insert(file).second) {
            ENG_LOGW("AudioEngine: %s file %s not found in the asset search paths", kind,
                     file.c_str());
        }
        return nullptr;
    }
    // Music and effects are cached apart, so one file used as both is loaded twice.
    auto& cache = music ? music_ : effects_;
    auto it = cache.find(path);
    if (it != cache.end()) return &it->second;
    Clip clip;
    bool ok = false;
    std::string why;
    if (silent_) {
        if (auto seconds = soundSeconds(path)) {
            clip.seconds = *seconds;
            ok = true;
        } else {
            why = "not a WAV or MP3 file the silent mixer can read";
        }
    } else {
        if (music) {
            clip.music = Mix_LoadMUS(path.c_str());
        } else {
            clip.chunk = Mix_LoadWAV(path.c_str());
        }
        ok = clip.music || clip.chunk;
        if (!ok) why = Mix_GetError();
    }
    // Failures aren't cached: a later request tries the file again, and only the log message is
    // held back.
    if (!ok) {
        if (reported_.insert(path).second) {
            ENG_LOGW("AudioEngine: cannot decode %s %s: %s", kind, path.c_str(), why.c_str());
        }
        return nullptr;
    }
    // Map entries don't move when others are added, so callers and channels may hold this pointer
    // until the entry is erased.
    return &(cache[path] = clip);
}

// Reports currentMusic_, so callers must set it before "play" and may clear it only after "stop".
void AudioEngine::notifyMusic(const std::string& action, bool loop) {
    if (musicListener_) musicListener_(currentMusic_, action, loop);
}

// ---- music ----

void AudioEngine::preloadBackgroundMusic(const std::string& file) { loadClip(file, true); }

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    const Clip* clip = loadClip(file, true);
    // A file that can't be loaded leaves the current piece and its state as they were.
    if (!clip) return;
    if (!silent_ && Mix_PlayMusic(clip->music, loop ? -1 : 0) != 0) {
        ENG_LOGW("AudioEngine: cannot play music %s: %s", file.c_str(), Mix_GetError());
        return;
    }
    currentMusic_ = file;
    musicPaused_ = false;
    musicLoop_ = loop;
    musicSeconds_ = clip->seconds;
    // Matters to the silent mixer only; clips loaded for the device have a length of 0.
    musicEnds_ = loop ? kForever : now() + clip->seconds;
    notifyMusic("play", loop);
}

void AudioEngine::stopBackgroundMusic(bool releaseData) {
    // A piece that ran out by itself is still the current one, so stopping it then is reported
    // too.
    if (!open_ || currentMusic_.empty()) return;
    if (!silent_) Mix_HaltMusic();
    notifyMusic("stop");
    if (releaseData) {
        // The cache is keyed by full path while currentMusic_ holds the name as given, so it is
        // resolved again.
        std::string path = FileUtils::getInstance()->fullPathForFilename(currentMusic_);
        auto it = music_.find(path);
        if (it != music_.end()) {
            freeClip(it->second);
            music_.erase(it);
        }
    }
    currentMusic_.clear();
    musicPaused_ = false;
}

bool AudioEngine::musicRunning() const {
    // SDL_mixer counts paused music as playing, which is why musicPaused_ is tracked separately.
    if (!silent_) return Mix_PlayingMusic() != 0;
    return musicLoop_ || now() < musicEnds_;
}

void AudioEngine::pauseBackgroundMusic() {
    if (!isBackgroundMusicPlaying()) return;
    if (silent_) {
        // Keeps what is left, and resuming counts it from the new time: a piece due to end at 130
        // and paused at 100 has 30 left; resumed at 500, it ends at 530.
        musicRemaining_ = musicLoop_ ? kForever : musicEnds_ - now();
    } else {
        Mix_PauseMusic();
    }
    musicPaused_ = true;
    notifyMusic("pause");
}

void AudioEngine::resumeBackgroundMusic() {
    if (!open_ || currentMusic_.empty() || !musicPaused_) return;
    if (silent_) {
        musicEnds_ = musicLoop_ ? kForever : now() + musicRemaining_;
    } else {
        Mix_ResumeMusic();
    }
    musicPaused_ = false;
    notifyMusic("resume");
}

bool AudioEngine::isBackgroundMusicPlaying() const {
    return open_ && !currentMusic_.empty() && !musicPaused_ && musicRunning();
}

bool AudioEngine::isBackgroundMusicPaused() const {
    return open_ && !currentMusic_.empty() && musicPaused_;
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    musicVolume_ = clampVolume(volume);
    if (open_ && !silent_) Mix_VolumeMusic(mixerVolume(musicVolume_));
}

// ---- effects ----

void AudioEngine::preloadEffect(const std::string& file) { loadClip(file, false); }

bool AudioEngine::channelBusy(int channel) const {
    if (!silent_) return Mix_Playing(channel) != 0;
    const Channel& c = channelState_[static_cast<size_t>(channel)];
    // A finished clip stays recorded, but its channel counts as free once the clock reaches
    // `ends`.
    return c.clip && (c.loop || now() < c.ends);
}

void AudioEngine::haltChannel(int channel) {
    if (!silent_) {
        Mix_HaltChannel(channel);
        return;
    }
    // A negative channel means all of them, as in SDL_mixer. The id stays in place; without a
    // clip, channelBusy reports the channel as idle.
    if (channel < 0) {
        for (auto& c : channelState_) c.clip = nullptr;
    } else {
        channelState_[static_cast<size_t>(channel)].clip = nullptr;
    }
}

void AudioEngine::unloadEffect(const std::string& file) {
    if (!open_) return;
    std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    auto it = effects_.find(path);
    if (it == effects_.end()) return;
    // Every channel that refers to this clip must let go of it before it is freed, including
    // silent channels whose sound has already run out.
    for (int channel = 0; channel < channels_; ++channel) {
        const bool playsIt = silent_
                                 ? channelState_[static_cast<size_t>(channel)].clip == &it->second
                                 : Mix_GetChunk(channel) == it->second.chunk;
        if (playsIt) haltChannel(channel);
    }
    freeClip(it->second);
    effects_.erase(it);
}

unsigned AudioEngine::playEffect(const std::string& file, bool loop) {
    const Clip* clip = loadClip(file, false);
    if (!clip) return 0;
    // Reported before a channel is taken: whether one is free depends on how far the mixer
    // thread has got, and the report must not (run traces compare runs frame by frame).
    if (effectListener_) effectListener_(file);
    int channel = -1;
    if (silent_) {
        for (int c = 0; c < channels_ && channel < 0; ++c) {
            if (!channelBusy(c)) channel = c;
        }
    } else {
        channel = Mix_PlayChannel(-1, clip->chunk, loop ? -1 : 0);
    }
    // Also guards the index into channelState_ below.
    if (channel < 0 || channel >= channels_) {
        ENG_LOGD("AudioEngine: no free channel for %s (%s)", file.c_str(),
                 silent_ ? "all busy" : Mix_GetError());
        return 0;
    }
    if (!silent_) Mix_Volume(channel, mixerVolume(effectsVolume_));
    unsigned id = nextEffectId_++;
    // 0 means "nothing plays", so the counter skips it when it wraps around.
    if (nextEffectId_ == 0) nextEffectId_ = 1;
    // Overwrites the id of the channel's previous effect. If effect 5 ran on channel 2 and effect
    // 9 now starts there, stopEffect(5) finds no channel and leaves 9 playing.
    channelState_[static_cast<size_t>(channel)] = {id, clip, loop, now() + clip->seconds};
    return id;
}

int AudioEngine::channelOf(unsigned id) const {
    // Channels that were never used hold id 0, so looking it up would match one of them.
    if (id == 0) return -1;
    auto it = std::find_if(channelState_.begin(), channelState_.end(),
                           [id](const Channel& c) { return c.id == id; });
    return it == channelState_.end() ? -1 : static_cast<int>(it - channelState_.begin());
}

void AudioEngine::stopEffect(unsigned id) {
    int channel = channelOf(id);
    if (open_ && channel >= 0) haltChannel(channel);
}

void AudioEngine::stopAllEffects() {
    if (open_) haltChannel(-1);
}

bool AudioEngine::isEffectPlaying(unsigned id) const {
    int channel = channelOf(id);
    return open_ && channel >= 0 && channelBusy(channel);
}

void AudioEngine::setEffectsVolume(float volume) {
    effectsVolume_ = clampVolume(volume);
    if (open_ && !silent_) Mix_Volume(-1, mixerVolume(effectsVolume_));
}

}  // namespace eng
