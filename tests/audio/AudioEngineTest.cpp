// The audio engine on both outputs (SDL_mixer on SDL's dummy driver, and the silent mixer):
// music state, effects, search paths, bad files; and the silent mixer's clock.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "app/AudioTrace.h"
#include "app/RunTrace.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/scene/Director.h"

namespace fs = std::filesystem;
using eng::AudioEngine;

namespace {

// Checks the audio engine through its public calls, using sound files built in memory and written
// to a temporary asset tree. The fixture points FileUtils and the log at that tree, opens the
// engine on the output under test and collects what its two listeners report. The engine,
// FileUtils, RunTrace and the director are shared by the whole process, so a test puts back what
// it changed and closes the engine before deleting its files. The parameterised tests run once per
// output; the last test drives the silent mixer alone by stepping the director's clock.
void putLE(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

// A mono 16-bit PCM WAV of a quiet tone, `seconds` long.
std::string makeWav(double seconds) {
    // The length the silent mixer derives comes from these numbers: 0.5 s gives 11025 samples, so
    // 22050 data bytes over a byte rate of 44100, which is 0.5 s again.
    const uint32_t rate = 22050;
    const auto samples = static_cast<uint32_t>(seconds * rate);
    std::string data;
    for (uint32_t i = 0; i < samples; ++i) {
        auto s = static_cast<int16_t>(3000 * std::sin(i * 2 * M_PI * 440 / rate));
        putLE(data, static_cast<uint16_t>(s), 2);
    }
    std::string wav = "RIFF";
    // The RIFF size leaves out its own 8-byte header: 4 bytes of "WAVE", 24 of the fmt chunk and 8
    // of the data chunk's header make the 36 added to the samples.
    putLE(wav, 36 + static_cast<uint32_t>(data.size()), 4);
    wav += "WAVEfmt ";
    putLE(wav, 16, 4);
    putLE(wav, 1, 2);  // PCM
    putLE(wav, 1, 2);  // mono
    putLE(wav, rate, 4);
    putLE(wav, rate * 2, 4);  // byte rate
    putLE(wav, 2, 2);         // block align
    putLE(wav, 16, 2);        // bits
    wav += "data";
    putLE(wav, static_cast<uint32_t>(data.size()), 4);
    return wav + data;
}

// MPEG-1 layer III, 128 kbit/s, 44.1 kHz, mono: 417-byte frames whose side information is all
// zero, which decode to silence. About a second of them.
std::string makeMp3() {
    // Only the four header bytes differ from zero. The frame has to be exactly as long as the
    // header implies (144 * 128000 / 44100, rounded down to 417), or a decoder would not find the
    // next header where it expects it.
    std::string frame(417, '\0');
    frame[0] = '\xFF';
    frame[1] = '\xFB';
    frame[2] = '\x90';
    frame[3] = '\xC4';
    std::string mp3;
    for (int i = 0; i < 40; ++i) mp3 += frame;
    return mp3;
}

// Creates missing parent directories, so callers can write into HD/ directly, and replaces a file
// that is already there. The stream is a temporary that closes at the end of its statement, so the
// bytes are written out before the engine looks for the file.
void writeFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// One call of the music listener. The defaulted comparison lets a test match the whole recorded
// sequence at once, which also catches extra or reordered events.
struct MusicEvent {
    std::string file, action;
    bool loop;
    bool operator==(const MusicEvent&) const = default;
};

class AudioEngineTest : public ::testing::TestWithParam<AudioEngine::Output> {
  protected:
    void SetUp() override {
        // The process id and the output's number keep test processes that run side by side, and
        // the two outputs, out of each other's files.
        root_ = fs::temp_directory_path() / ("embervale_audio_" + std::to_string(::getpid()) + "_" +
                                             std::to_string(static_cast<int>(GetParam())));
        fs::remove_all(root_);
        fs::create_directories(root_);
        auto* files = eng::FileUtils::getInstance();
        savedRoot_ = files->getAssetRoot();
        savedPaths_ = files->getSearchPaths();
        files->setAssetRoot(root_.string());
        files->setSearchPaths({"HD"});
        // BGM_Test.wav exists only under HD/ and the other two only at the root, so ordinary tests
        // already use both places. Three seconds is long enough that nothing ends by itself while
        // a test is checking it.
        writeFile(root_ / "HD" / "BGM_Test.wav", makeWav(3.0));
        writeFile(root_ / "BGM_Other.wav", makeWav(3.0));
        writeFile(root_ / "System_Test.wav", makeWav(3.0));
        logPath_ = root_ / "log.txt";
        eng::setLogFile(logPath_.string());

        // Assigned before the first ASSERT, because googletest still runs TearDown after a fatal
        // failure in SetUp and TearDown uses this pointer.
        audio_ = AudioEngine::getInstance();
        ASSERT_TRUE(audio_->init(GetParam()));
        // Without this check, a device run that ended up on the silent mixer would pass without
        // having tested the device output.
        ASSERT_EQ(audio_->isSilent(), GetParam() == AudioEngine::Output::Silent);
        audio_->setMusicListener([this](const std::string& f, const std::string& a, bool loop) {
            music_.push_back({f, a, loop});
        });
        audio_->setEffectListener([this](const std::string& f) { effects_.push_back(f); });
    }

    void TearDown() override {
        // The listeners capture this fixture, while the engine outlives it; left in place, they
        // would write into a destroyed object.
        audio_->setMusicListener(nullptr);
        audio_->setEffectListener(nullptr);
        // Volumes survive end(), so they are put back to full here or the next test would inherit
        // them.
        audio_->setBackgroundMusicVolume(1.0f);
        audio_->setEffectsVolume(1.0f);
        audio_->end();
        eng::setLogFile("");
        auto* files = eng::FileUtils::getInstance();
        files->setAssetRoot(savedRoot_);
        files->setSearchPaths(savedPaths_);
        fs::remove_all(root_);
    }

    // Reads the whole log afresh on each call, so a test sees what was logged up to that moment. A
    // log that was never created reads as an empty string.
    std::string logText() const {
        std::ifstream in(logPath_);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path root_, logPath_;
    std::string savedRoot_;
    std::vector<std::string> savedPaths_;
    AudioEngine* audio_ = nullptr;
    std::vector<MusicEvent> music_;
    std::vector<std::string> effects_;
};

TEST_P(AudioEngineTest, MusicPlaysPausesResumesAndStopsReportingEachChange) {
    // Preloading neither starts the piece nor reports an event: the expected list below begins
    // with "play".
    audio_->preloadBackgroundMusic("BGM_Test.wav");
    EXPECT_FALSE(audio_->isBackgroundMusicPlaying());

    audio_->playBackgroundMusic("BGM_Test.wav", true);
    EXPECT_TRUE(audio_->isBackgroundMusicPlaying());
    EXPECT_EQ(audio_->getCurrentBackgroundMusic(), "BGM_Test.wav");

    audio_->pauseBackgroundMusic();
    EXPECT_FALSE(audio_->isBackgroundMusicPlaying());
    EXPECT_TRUE(audio_->isBackgroundMusicPaused());
    audio_->pauseBackgroundMusic();  // already paused: nothing changes, nothing reported

    audio_->resumeBackgroundMusic();
    EXPECT_TRUE(audio_->isBackgroundMusicPlaying());
    EXPECT_FALSE(audio_->isBackgroundMusicPaused());

    audio_->stopBackgroundMusic();
    EXPECT_FALSE(audio_->isBackgroundMusicPlaying());
    EXPECT_EQ(audio_->getCurrentBackgroundMusic(), "");
    audio_->resumeBackgroundMusic();  // nothing to resume after a stop
    audio_->stopBackgroundMusic();
    EXPECT_FALSE(audio_->isBackgroundMusicPlaying());

    // The two calls made after the stop add nothing. The loop flag is true only for "play"; the
    // other actions report false even though this piece loops.
    std::vector<MusicEvent> expected = {{"BGM_Test.wav", "play", true},
                                        {"BGM_Test.wav", "pause", false},
                                        {"BGM_Test.wav", "resume", false},
                                        {"BGM_Test.wav", "stop", false}};
    EXPECT_EQ(music_, expected);
}

TEST_P(AudioEngineTest, PlayingAnotherPieceReplacesTheCurrentOneAndStopCanFreeIt) {
    audio_->playBackgroundMusic("BGM_Test.wav", true);
    audio_->playBackgroundMusic("BGM_Other.wav", false);
    EXPECT_TRUE(audio_->isBackgroundMusicPlaying());
    EXPECT_EQ(audio_->getCurrentBackgroundMusic(), "BGM_Other.wav");
    audio_->stopBackgroundMusic(true);
    // The freed piece loads again on the next play.
    audio_->playBackgroundMusic("BGM_Other.wav", true);
    EXPECT_TRUE(audio_->isBackgroundMusicPlaying());
    // Four events: play, play, stop, play. Replacing a piece reports no "stop" for the old one,
    // which is why index 1 is already the second play. The ASSERT guards the indexing that
    // follows.
    ASSERT_EQ(music_.size(), 4u);
    EXPECT_EQ(music_[1], (MusicEvent{"BGM_Other.wav", "play", false}));
    EXPECT_EQ(music_[2], (MusicEvent{"BGM_Other.wav", "stop", false}));
}

TEST_P(AudioEngineTest, Mp3MusicDecodesThroughTheSearchPath) {
    // Checked on its own so that a build without MP3 support fails here, rather than looking like
    // a search path problem below.
    EXPECT_TRUE(audio_->hasMp3Decoder());
    writeFile(root_ / "HD" / "BGM_Tiny.mp3", makeMp3());
    audio_->playBackgroundMusic("BGM_Tiny.mp3", true);
    EXPECT_TRUE(audio_->isBackgroundMusicPlaying());
    EXPECT_EQ(audio_->getCurrentBackgroundMusic(), "BGM_Tiny.mp3");
}

// The search path comes first: an undecodable file at the root is shadowed by a good one in HD/,
// and a file only at the root is still found.
TEST_P(AudioEngineTest, SearchPathIsTriedBeforeTheAssetRoot) {
    // SetUp put the good BGM_Test.wav in HD/ only, so this adds a second file of the same name at
    // the root.
    writeFile(root_ / "BGM_Test.wav", "not a sound at all");
    audio_->playBackgroundMusic("BGM_Test.wav", true);
    EXPECT_TRUE(audio_->isBackgroundMusicPlaying());
    EXPECT_NE(audio_->playEffect("System_Test.wav"), 0u);
    // Rules out that the bad file was tried first and the good one used as a fallback, since that
    // attempt would have left a decode message.
    EXPECT_EQ(logText().find("cannot decode"), std::string::npos);
}

TEST_P(AudioEngineTest, MissingOrBrokenFilesAreLoggedByNameAndChangeNothing) {
    writeFile(root_ / "System_Broken.wav", "RIFF....garbage");
    writeFile(root_ / "BGM_Broken.mp3", "ID3 and then nothing useful");
    audio_->playBackgroundMusic("BGM_Test.wav", true);
    // Drops the event of the successful play, so that the emptiness check further down covers just
    // the failing calls.
    music_.clear();

    struct Case {
        const char* file;
        const char* logged;
    };
    // A missing file is matched by its full message, a broken one only by its name, so the wording
    // of decode errors stays free.
    const Case cases[] = {{"BGM_Missing.mp3", "music file BGM_Missing.mp3 not found"},
                          {"BGM_Broken.mp3", "BGM_Broken.mp3"}};
    for (const auto& c : cases) {
        audio_->preloadBackgroundMusic(c.file);
        audio_->playBackgroundMusic(c.file, true);
        EXPECT_NE(logText().find(c.logged), std::string::npos) << c.file;
        // The piece that was playing goes on.
        EXPECT_TRUE(audio_->isBackgroundMusicPlaying()) << c.file;
        EXPECT_EQ(audio_->getCurrentBackgroundMusic(), "BGM_Test.wav") << c.file;
    }
    const Case effectCases[] = {{"System_Missing.wav", "sound file System_Missing.wav not found"},
                                {"System_Broken.wav", "System_Broken.wav"}};
    for (const auto& c : effectCases) {
        audio_->preloadEffect(c.file);
        // Zero is the id of an effect that did not start; real ids are non-zero.
        EXPECT_EQ(audio_->playEffect(c.file), 0u) << c.file;
        EXPECT_NE(logText().find(c.logged), std::string::npos) << c.file;
    }
    EXPECT_TRUE(music_.empty());
    EXPECT_TRUE(effects_.empty());

    // Asked again and again (a button's click), a missing file is logged once.
    for (int i = 0; i < 3; ++i) audio_->playEffect("System_Missing.wav");
    std::string log = logText();
    size_t first = log.find("System_Missing.wav not found");
    // The loop above has already established that the message is there, so only a second
    // occurrence is looked for. By now the file has been asked for five times: one preload and
    // four plays.
    EXPECT_EQ(log.find("System_Missing.wav not found", first + 1), std::string::npos);
}

TEST_P(AudioEngineTest, EffectsPlayStopAndReportTheirFile) {
    audio_->preloadEffect("System_Test.wav");
    unsigned first = audio_->playEffect("System_Test.wav");
    unsigned second = audio_->playEffect("System_Test.wav");
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    // Ids belong to a single playback, not to the file, which is what lets stopEffect end one copy
    // and leave the other running.
    EXPECT_NE(first, second);
    EXPECT_TRUE(audio_->isEffectPlaying(first));
    EXPECT_TRUE(audio_->isEffectPlaying(second));

    audio_->stopEffect(first);
    EXPECT_FALSE(audio_->isEffectPlaying(first));
    EXPECT_TRUE(audio_->isEffectPlaying(second));

    // A looping effect would not end by itself, so finding it stopped shows that unloading did it.
    unsigned looped = audio_->playEffect("System_Test.wav", true);
    audio_->unloadEffect("System_Test.wav");  // stops what still plays it
    EXPECT_FALSE(audio_->isEffectPlaying(second));
    EXPECT_FALSE(audio_->isEffectPlaying(looped));
    EXPECT_NE(audio_->playEffect("System_Test.wav"), 0u);  // loads again

    // Four successful plays: first, second, looped and the one after the unload. Preloading and
    // stopping report nothing.
    EXPECT_EQ(effects_.size(), 4u);
    for (const auto& f : effects_) EXPECT_EQ(f, "System_Test.wav");
    EXPECT_FALSE(audio_->isEffectPlaying(0));
}

TEST_P(AudioEngineTest, EffectsBeyondTheFreeChannelsAreDroppedNotQueued) {
    std::vector<unsigned> ids;
    // Looping keeps each started effect on its channel, so the outcome does not depend on how fast
    // the loop runs.
    for (int i = 0; i < 40; ++i) ids.push_back(audio_->playEffect("System_Test.wav", true));
    size_t playing = 0;
    for (unsigned id : ids) playing += id != 0 && audio_->isEffectPlaying(id);
    // The number of channels is deliberately not fixed here: some of the 40 must play, not all,
    // and the last must be refused with id 0.
    EXPECT_GT(playing, 0u);
    EXPECT_LT(playing, ids.size());
    EXPECT_EQ(ids.back(), 0u);
    audio_->stopAllEffects();
    for (unsigned id : ids) EXPECT_FALSE(audio_->isEffectPlaying(id));
    EXPECT_NE(audio_->playEffect("System_Test.wav"), 0u);  // channels are free again
}

TEST_P(AudioEngineTest, VolumesAreClampedAndSurviveReopening) {
    // Pairs of the value set and the value read back. NaN needs its own case because it compares
    // false with everything, so a plain clamp would let it through; it must become 0.
    const std::tuple<float, float> cases[] = {
        {0.5f, 0.5f},  {0.0f, 0.0f}, {1.0f, 1.0f},
        {-1.0f, 0.0f}, {3.0f, 1.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    for (auto [in, out] : cases) {
        audio_->setBackgroundMusicVolume(in);
        audio_->setEffectsVolume(in);
        EXPECT_EQ(audio_->getBackgroundMusicVolume(), out) << in;
        EXPECT_EQ(audio_->getEffectsVolume(), out) << in;
    }
    // Two different values, neither of them the default 1, so that mixed-up or reset volumes would
    // show after reopening.
    audio_->setBackgroundMusicVolume(0.0f);
    audio_->setEffectsVolume(0.25f);
    audio_->end();
    // Calls open the output again on first use, with the volumes kept.
    ASSERT_TRUE(audio_->init(GetParam()));
    audio_->playBackgroundMusic("BGM_Test.wav", true);
    EXPECT_TRUE(audio_->isOpen());
    EXPECT_TRUE(audio_->isBackgroundMusicPlaying());  // silent, but playing
    EXPECT_EQ(audio_->getBackgroundMusicVolume(), 0.0f);
    EXPECT_EQ(audio_->getEffectsVolume(), 0.25f);
}

TEST_P(AudioEngineTest, RunTraceRecordsMusicAndSoundEvents) {
    auto& trace = RunTrace::instance();
    // Events are kept in memory for this test only. The trace is shared by the process, so older
    // events are cleared before the recording starts.
    trace.setKeepInMemory(true);
    trace.clearEvents();
    installAudioTrace();
    audio_->playBackgroundMusic("BGM_Test.wav", true);
    audio_->playEffect("System_Test.wav");
    audio_->playEffect("System_Missing.wav");  // nothing played, nothing traced
    audio_->pauseBackgroundMusic();
    audio_->resumeBackgroundMusic();
    audio_->stopBackgroundMusic();
    uninstallAudioTrace();
    audio_->playEffect("System_Test.wav");  // after uninstalling: not traced

    std::vector<std::string> lines;
    // Flattens each event into one line, such as "music BGM_Test.wav play loop". Sound events
    // carry no action, so their line ends after the file name.
    for (const auto& e : trace.events()) {
        std::string line = e.value("ev", "");
        line.append(" ").append(e.value("file", ""));
        if (e.contains("action")) line.append(" ").append(e.value("action", ""));
        if (e.value("loop", false)) line.append(" loop");
        lines.push_back(line);
    }
    // Done before the comparison; the lines are copies, so they stay valid once the events are
    // cleared.
    trace.setKeepInMemory(false);
    trace.clearEvents();
    EXPECT_EQ(lines,
              (std::vector<std::string>{"music BGM_Test.wav play loop", "sound System_Test.wav",
                                        "music BGM_Test.wav pause", "music BGM_Test.wav resume",
                                        "music BGM_Test.wav stop"}));
}

// The silent mixer keeps time with the game: an effect plays for its length (the WAV header's
// data over its byte rate), a piece played once ends after its own, and no audio thread runs.
TEST(SilentMixerTest, EffectsAndMusicEndAfterTheirLengthInGameTime) {
    const fs::path root =
        fs::temp_directory_path() / ("embervale_silent_" + std::to_string(::getpid()));
    fs::remove_all(root);
    writeFile(root / "System_Half.wav", makeWav(0.5));
    writeFile(root / "BGM_Second.mp3", makeMp3());  // 40 frames of 1152 samples: 1.045 s
    auto* files = eng::FileUtils::getInstance();
    const std::string savedRoot = files->getAssetRoot();
    files->setAssetRoot(root.string());
    auto* director = eng::Director::getInstance();
    director->reset();
    AudioEngine* audio = AudioEngine::getInstance();
    // An earlier user may have left the shared engine open on another output, so it is closed
    // before the silent one is chosen.
    audio->end();
    ASSERT_TRUE(audio->init(AudioEngine::Output::Silent));
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "no device and no mixer thread";

    const unsigned once = audio->playEffect("System_Half.wav");
    const unsigned looped = audio->playEffect("System_Half.wav", true);
    audio->playBackgroundMusic("BGM_Second.mp3", false);
    struct Step {
        double until;  // game seconds
        bool effect, music;
    };
    // The steps are readings of the game clock, not waits, and bracket each end: the 0.5 s effect
    // between 0.45 and 0.55, the 1.045 s piece between 1.0 and 1.1. The looping effect has to
    // outlast them all.
    for (const Step step : {Step{0.45, true, true}, Step{0.55, false, true}, Step{1.0, false, true},
                            Step{1.1, false, false}}) {
        while (director->getTotalTime() + 1e-9 < step.until) director->mainLoop(1.0f / 60);
        EXPECT_EQ(audio->isEffectPlaying(once), step.effect) << step.until;
        EXPECT_TRUE(audio->isEffectPlaying(looped)) << step.until;
        EXPECT_EQ(audio->isBackgroundMusicPlaying(), step.music) << step.until;
    }
    // A piece paused halfway keeps the rest of its length for after the pause.
    audio->playBackgroundMusic("BGM_Second.mp3", false);
    // 30 frames play 0.5 s of the piece. The 120 paused frames last 2 s, longer than the whole
    // piece, so a clock that ran on through the pause would end it.
    for (int i = 0; i < 30; ++i) director->mainLoop(1.0f / 60);
    audio->pauseBackgroundMusic();
    for (int i = 0; i < 120; ++i) director->mainLoop(1.0f / 60);
    audio->resumeBackgroundMusic();
    // About 0.545 s remains, or 32.7 frames. After 28 frames 0.967 s has been played and the piece
    // still runs; 6 more make 1.067 s, past its end.
    for (int i = 0; i < 28; ++i) director->mainLoop(1.0f / 60);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    for (int i = 0; i < 6; ++i) director->mainLoop(1.0f / 60);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());

    audio->end();
    director->reset();
    files->setAssetRoot(savedRoot);
    fs::remove_all(root);
}

INSTANTIATE_TEST_SUITE_P(Outputs, AudioEngineTest,
                         ::testing::Values(AudioEngine::Output::Device,
                                           AudioEngine::Output::Silent),
                         [](const auto& info) {
                             // Becomes the suffix of the test names, so a failure tells which
                             // output it came from.
                             return info.param == AudioEngine::Output::Silent ? "Silent" : "Device";
                         });

}  // namespace
