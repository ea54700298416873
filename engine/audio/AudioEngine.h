#pragma once
// Background music and sound effects on SDL2_mixer. Files are found through FileUtils' search
// paths. A missing or undecodable file is logged with its name (once, however often it is
// asked for: buttons play their click on every press) and the call does nothing; with
// no usable audio device the engine falls back to SDL's silent dummy driver, so the game (and
// every test) runs the same with or without sound.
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

    /// Opens the audio device and the decoders (MP3 included). Called by the start-up code;
    /// every other call opens it on first use as well. False (logged) when no device, not even
    /// the silent one, can be opened: every call is then a no-op.
    bool init();
    /// Stops everything, frees every loaded file and closes the device. init() may follow.
    void end();
    bool isOpen() const { return open_; }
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
    AudioEngine() = default;
    ~AudioEngine();
    bool ensureOpen();
    bool openDevice();
    _Mix_Music* loadMusic(const std::string& file);
    Mix_Chunk* loadEffect(const std::string& file);
    int channelOf(unsigned id) const;
    void notifyMusic(const std::string& action, bool loop = false);

    bool open_ = false;
    bool triedOpen_ = false;
    bool mp3_ = false;
    int channels_ = 0;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    std::string currentMusic_;
    bool musicPaused_ = false;
    std::map<std::string, _Mix_Music*> music_;   // by full path
    std::map<std::string, Mix_Chunk*> effects_;  // by full path
    std::set<std::string> reported_;             // names and paths already logged as bad
    std::vector<unsigned> channelIds_;           // the effect id last started on each channel
    unsigned nextEffectId_ = 1;
    MusicListener musicListener_;
    EffectListener effectListener_;
};

}  // namespace eng
