#pragma once
// Background music and sound effects on SDL2_mixer, or on a silent mixer of our own. Files are
// found through FileUtils' search paths. A missing or undecodable file is logged with its name
// (once, however often it is asked for: buttons play their click on every press) and the call
// does nothing.
//
// The silent mixer opens no device and starts no thread: it reads each file's header (WAV and
// MP3) for its length and keeps the same state as the real mixer (current piece, paused,
// volumes, which effect plays on which of the 16 channels), with effects ending after their
// length in game time (the Director's clock). Headless runs and tests use it; so does a
// machine without a usable audio device. The game, its trace and every test then behave the
// same with or without sound, and nothing depends on a mixer thread's timing.
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

struct _Mix_Music;
struct Mix_Chunk;

namespace eng {

class AudioEngine {
  public:
    static AudioEngine* getInstance();

    /// The device format the mixer opens: 44.1 kHz, 16-bit little-endian, stereo. Effects
    /// shipped in it load without any conversion.
    static constexpr int kDeviceFrequency = 44100;
    static constexpr int kDeviceChannels = 2;

    /// Where the sound goes.
    enum class Output {
        /// The device, unless SDL_AUDIODRIVER asks for "dummy" (no sound wanted): then, as
        /// when no device opens, the silent mixer.
        Automatic,
        /// The device through SDL_mixer (SDL's own dummy driver when none opens).
        Device,
        /// The silent mixer.
        Silent,
    };
    /// Opens the output and the decoders (MP3 included). Called by the start-up code; every
    /// other call opens it (Automatic) on first use as well. False (logged) when nothing can
    /// be opened: every call is then a no-op.
    bool init(Output output = Output::Automatic);
    /// Stops everything, frees every loaded file and closes the device. init() may follow.
    void end();
    bool isOpen() const { return open_; }
    /// True while the silent mixer is the output.
    bool isSilent() const { return open_ && silent_; }
    /// True when the MP3 decoder was initialised (the music of the game is MP3).
    bool hasMp3Decoder() const { return mp3_; }

    // Background music: one piece at a time.
    /// Loads a piece so that playing it later starts at once.
    void preloadBackgroundMusic(const std::string& file);
    /// Starts `file` from its beginning, replacing the current piece; loops for ever when
    /// `loop` is set, otherwise plays once.
    void playBackgroundMusic(const std::string& file, bool loop = false);
    /// Stops the current piece; `releaseData` also frees its decoded data.
    void stopBackgroundMusic(bool releaseData = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    /// Playing and not paused.
    bool isBackgroundMusicPlaying() const;
    bool isBackgroundMusicPaused() const;
    /// The name the current piece was started with (empty when none was started or it stopped).
    const std::string& getCurrentBackgroundMusic() const { return currentMusic_; }
    /// 0 (silent) to 1 (full); values outside are clamped. Kept across pieces.
    float getBackgroundMusicVolume() const { return musicVolume_; }
    void setBackgroundMusicVolume(float volume);

    // Effects: short sounds mixed over the music.
    void preloadEffect(const std::string& file);
    /// Frees the effect, stopping it where it still plays.
    void unloadEffect(const std::string& file);
    /// Plays `file` once (or for ever with `loop`) at the effects volume. Returns an id for
    /// stopEffect/isEffectPlaying, 0 when nothing plays (missing file, every channel busy).
    unsigned playEffect(const std::string& file, bool loop = false);
    void stopEffect(unsigned id);
    void stopAllEffects();
    bool isEffectPlaying(unsigned id) const;
    float getEffectsVolume() const { return effectsVolume_; }
    /// Applies to effects playing now and to later ones.
    void setEffectsVolume(float volume);

    /// Told of every change of the music: action is "play", "stop", "pause" or "resume";
    /// `loop` is meaningful for "play". Only calls that take effect are reported.
    using MusicListener =
        std::function<void(const std::string& file, const std::string& action, bool loop)>;
    /// Told of every effect the game plays whose file could be loaded, also when every channel
    /// is busy and it is dropped: the report depends on the game alone, not on the mixer's
    /// timing.
    using EffectListener = std::function<void(const std::string& file)>;
    void setMusicListener(MusicListener listener) { musicListener_ = std::move(listener); }
    void setEffectListener(EffectListener listener) { effectListener_ = std::move(listener); }

  private:
    /// A loaded file: the mixer's data, or for the silent mixer only its length.
    struct Clip {
        _Mix_Music* music = nullptr;
        Mix_Chunk* chunk = nullptr;
        double seconds = 0;
    };
    /// What plays on one effect channel.
    struct Channel {
        unsigned id = 0;             // the effect id last started on it
        const Clip* clip = nullptr;  // silent mixer: what plays, until `ends` (game time)
        bool loop = false;
        double ends = 0;
    };

    AudioEngine() = default;
    ~AudioEngine();
    bool ensureOpen();
    bool openDevice(bool allowDummyDriver);
    const Clip* loadClip(const std::string& file, bool music);
    void freeClip(Clip& clip);
    int channelOf(unsigned id) const;
    bool channelBusy(int channel) const;
    void haltChannel(int channel);
    void notifyMusic(const std::string& action, bool loop = false);
    bool musicRunning() const;

    bool open_ = false;
    bool triedOpen_ = false;
    bool silent_ = false;
    bool mp3_ = false;
    int channels_ = 0;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    std::string currentMusic_;
    bool musicPaused_ = false;
    // Silent mixer: the current piece's length, and where in it the music is.
    double musicSeconds_ = 0;
    bool musicLoop_ = false;
    double musicEnds_ = 0;                 // game time the piece ends when playing (not looped)
    double musicRemaining_ = 0;            // while paused
    std::map<std::string, Clip> music_;    // by full path
    std::map<std::string, Clip> effects_;  // by full path
    std::set<std::string> reported_;       // names and paths already logged as bad
    std::vector<Channel> channelState_;
    unsigned nextEffectId_ = 1;
    MusicListener musicListener_;
    EffectListener effectListener_;
};

}  // namespace eng
