// Sound effects and music, synthesised from simple chip-style voices (pulse, triangle, saw,
// sine, noise) with pitch slides and envelopes. Effects are 16-bit mono WAV files; the music
// loops are rendered as WAV and encoded with the `lame` MP3 encoder.
#include "Generator.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

// POSIX leaves this declaration to the program; runLame passes it on so the encoder inherits the
// environment.
extern char** environ;

namespace assetgen {

namespace {

constexpr double kPi = 3.14159265358979323846;

// For Noise the pitch is the rate at which new random values are drawn.
enum class Wave { Pulse, Triangle, Saw, Sine, Noise };

struct Voice {
    double start = 0, length = 0.1;  // seconds
    Wave wave = Wave::Pulse;
    // Both must be above zero, since render divides by f0 and raises the ratio to a power.
    double f0 = 440, f1 = 440;        // pitch glides exponentially from f0 to f1
    double volume = 0.5;
    // Read by Pulse alone: the share of each cycle spent at +1.
    double duty = 0.5;
    double attack = 0.005, release = 0.05;  // release: fade over the last part of `length`
    // A rate of 8 leaves about 14% of the level after 0.25 s.
    double decay = 0;                  // > 0: exponential decay rate per second
    // Depth of the swing to either side; render fixes its speed at 6 Hz.
    double vibrato = 0;                // semitones
};

// 15-bit LFSR noise, the same sequence on every run.
struct Noise {
    // The state must not be zero: the feedback bit would then stay 0 and the output would freeze
    // at -1.
    uint32_t s = 0x7fff;
    double next() {
        uint32_t bit = (s ^ (s >> 1)) & 1;
        s = (s >> 1) | (bit << 14);
        return (s & 1) ? 1.0 : -1.0;
    }
};

// Adds one voice to what the buffer already holds, so voices can be rendered one after another in
// any arrangement. With `wrap`, samples past the end continue at the start, which needs a
// non-empty buffer; without it they are cut off.
void render(std::vector<float>& buf, int rate, const Voice& v, bool wrap) {
    Noise noise;
    double phase = 0, noiseValue = 0, noisePhase = 0;
    int n0 = int(v.start * rate), n = int(v.length * rate);
    for (int i = 0; i < n; ++i) {
        double t = double(i) / rate, k = v.length > 0 ? t / v.length : 0;
        // Equal times cover equal musical intervals: from 200 to 800 Hz the halfway pitch is 400,
        // not 500.
        double f = v.f0 * std::pow(v.f1 / v.f0, k);
        if (v.vibrato > 0) f *= std::pow(2.0, v.vibrato / 12.0 * std::sin(2 * kPi * 6 * t));
        // The phase is accumulated sample by sample instead of being computed from f * t, because
        // the pitch moves and the wave would otherwise jump. Removing the whole part keeps it in
        // [0, 1), as the wave formulas expect.
        phase += f / rate;
        phase -= std::floor(phase);
        double s = 0;
        switch (v.wave) {
            case Wave::Pulse: s = phase < v.duty ? 1 : -1; break;
            // Runs from 1 at phase 0 through 0 at 0.25 to -1 at 0.5, then back up.
            case Wave::Triangle: s = 4 * std::fabs(phase - 0.5) - 1; break;
            case Wave::Saw: s = 2 * phase - 1; break;
            case Wave::Sine: s = std::sin(2 * kPi * phase); break;
            case Wave::Noise:
                noisePhase += f / rate;
                // The last random value is held until a full cycle has passed. At 12000 Hz and
                // 44100 samples per second that is a new value roughly every 3.7 samples; a lower
                // pitch holds longer and sounds duller. The loop also copes with a pitch above the
                // sample rate.
                while (noisePhase >= 1) {
                    noisePhase -= 1;
                    noiseValue = noise.next();
                }
                s = noiseValue;
                break;
        }
        double env = 1;
        // Attack, decay and release multiply, so they may overlap in a short voice.
        if (t < v.attack) env = t / v.attack;
        if (v.decay > 0) env *= std::exp(-v.decay * t);
        double rel = v.length - t;
        if (rel < v.release) env *= std::max(0.0, rel / v.release);
        size_t idx = size_t(n0 + i);
        if (wrap) idx %= buf.size();
        if (idx >= buf.size()) break;
        // The sum is not limited here and may pass 1; wavBytes scales the finished mix.
        buf[idx] += float(s * env * v.volume);
    }
}

// 16-bit PCM; with `channels` 2 every sample is written to both sides.
std::string wavBytes(const std::vector<float>& buf, int rate, double peak, int channels = 1) {
    // The loudest sample is brought to `peak`, so voice volumes matter only relative to each other
    // within one sound. With a maximum of 1.6 and a peak of 0.8 the gain is 0.5, and that sample
    // is stored as 26214. Silence keeps a gain of 1, which avoids dividing by zero.
    float m = 0;
    for (float s : buf) m = std::max(m, std::fabs(s));
    double gain = m > 0 ? peak / m : 1;
    std::string data;
    data.reserve(buf.size() * 2 * size_t(channels));
    for (float s : buf) {
        int v = int(std::lround(std::clamp(s * gain, -1.0, 1.0) * 32767));
        for (int c = 0; c < channels; ++c) {
            // Low byte first, as WAV requires.
            data.push_back(char(v & 0xff));
            data.push_back(char((v >> 8) & 0xff));
        }
    }
    // Building the bytes by shifting gives little-endian output whatever the byte order of the
    // host.
    auto u32 = [](uint32_t v) {
        return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    };
    auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    // The size counts what follows this field: 4 bytes for "WAVE", 24 for the format chunk and 8
    // for the data chunk header make 36, plus the samples.
    std::string w = "RIFF" + u32(uint32_t(36 + data.size())) + "WAVE";
    const uint16_t frame = uint16_t(2 * channels);
    // 16 is the length of the format chunk and the following 1 means PCM. For stereo at 44100 Hz a
    // frame is 4 bytes and the byte rate 176400.
    w += "fmt " + u32(16) + u16(1) + u16(uint16_t(channels)) + u32(uint32_t(rate)) + u32(uint32_t(rate) * frame) +
         u16(frame) + u16(16);
    w += "data" + u32(uint32_t(data.size())) + data;
    return w;
}

// Note 69 is A at 440 Hz and 12 notes make an octave, so 81 gives 880.
double midi(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// ---- sound effects ----

// Effects are made in the format the game's mixer opens (44.1 kHz, 16-bit, stereo), so
// loading one is a copy: no resampling or channel doubling while the game starts.
constexpr int kSfxRate = 44100;
constexpr int kSfxChannels = 2;

// Returns the voices that make up the named effect, with times counted from the start of the
// sound. An unknown name gives an empty list, which makeSounds would turn into a short silent
// file, so the names here must match its table.
std::vector<Voice> sfx(const std::string& name) {
    std::vector<Voice> v;
    auto tone = [&](double start, double len, Wave w, double f0, double f1, double vol, double duty = 0.5,
                    double decay = 0) {
        Voice x;
        x.start = start;
        x.length = len;
        x.wave = w;
        x.f0 = f0;
        x.f1 = f1;
        x.volume = vol;
        x.duty = duty;
        x.decay = decay;
        // Without the cap, a 0.03 s tick would lie wholly inside a 0.05 s release and never reach
        // its full volume. With it, the fade takes the last 0.01 s.
        x.release = std::min(0.05, len / 3);
        v.push_back(x);
    };
    if (name == "Alert") {  // two-note chime
        tone(0, 0.14, Wave::Pulse, midi(84), midi(84), 0.5, 0.25, 8);
        // Starts before the first note has ended, so the two ring together for 0.04 s.
        tone(0.1, 0.25, Wave::Pulse, midi(91), midi(91), 0.5, 0.25, 8);
    } else if (name == "BtnPush") {  // short click
        tone(0, 0.05, Wave::Pulse, midi(88), midi(76), 0.6, 0.5);
    } else if (name == "Cancel") {  // falling two notes
        tone(0, 0.09, Wave::Pulse, midi(76), midi(76), 0.5, 0.5);
        tone(0.09, 0.14, Wave::Pulse, midi(69), midi(67), 0.5, 0.5);
    } else if (name == "BossDamage") {  // heavy thud
        tone(0, 0.18, Wave::Triangle, 160, 50, 0.9);
        tone(0, 0.12, Wave::Noise, 3000, 800, 0.5);
    } else if (name == "BossDead") {  // long rumbling explosion
        tone(0, 1.4, Wave::Noise, 2000, 120, 0.8, 0.5, 2.0);
        tone(0, 1.0, Wave::Triangle, 110, 35, 0.7, 0.5, 2.5);
        tone(0.3, 0.8, Wave::Noise, 900, 100, 0.5, 0.5, 3.0);
    } else if (name == "Damage_0") {  // the hero bumps into a monster
        tone(0, 0.16, Wave::Pulse, 330, 110, 0.6, 0.5);
        tone(0, 0.08, Wave::Noise, 4000, 1500, 0.3);
    } else if (name == "Damage_1") {  // hit by a shot
        tone(0, 0.12, Wave::Noise, 6000, 2000, 0.6);
        tone(0, 0.1, Wave::Pulse, 600, 300, 0.4, 0.25);
    } else if (name == "Dead") {  // sad falling line
        int notes[] = {72, 68, 65, 60};
        // The last note is held and slides to 0.94 of its pitch, about a semitone down.
        for (int i = 0; i < 4; ++i) tone(i * 0.18, i == 3 ? 0.6 : 0.2, Wave::Pulse, midi(notes[i]), midi(notes[i]) * (i == 3 ? 0.94 : 1), 0.5, 0.5);
    } else if (name == "DoorOpen") {  // grinding rise
        tone(0, 0.9, Wave::Saw, 70, 110, 0.45, 0.5);
        tone(0, 0.9, Wave::Noise, 400, 900, 0.25);
        tone(0.8, 0.3, Wave::Triangle, 200, 60, 0.6);
    } else if (name == "EnemyDead") {  // pop and puff
        tone(0, 0.06, Wave::Pulse, 900, 1800, 0.5, 0.5);
        tone(0.04, 0.18, Wave::Noise, 5000, 600, 0.5);
    } else if (name == "GachaStart") {  // rising magic sweep
        tone(0, 0.7, Wave::Sine, 300, 1600, 0.5);
        tone(0, 0.7, Wave::Pulse, 150, 800, 0.2, 0.125);
        for (int i = 0; i < 6; ++i) tone(0.1 * i, 0.08, Wave::Pulse, midi(84 + i * 2), midi(84 + i * 2), 0.2, 0.25);
    } else if (name == "GachaEnd") {  // fanfare
        int notes[] = {72, 76, 79, 84};
        for (int i = 0; i < 4; ++i) tone(i * 0.09, i == 3 ? 0.6 : 0.1, Wave::Pulse, midi(notes[i]), midi(notes[i]), 0.5, 0.25, i == 3 ? 3 : 0);
        // Enters with the fourth note, at 3 * 0.09 s, and sounds beneath it.
        tone(0.27, 0.6, Wave::Pulse, midi(76), midi(76), 0.3, 0.5, 3);
    } else if (name == "GameStart") {  // quick arpeggio up
        int notes[] = {67, 71, 74, 79, 83};
        for (int i = 0; i < 5; ++i) tone(i * 0.06, 0.12, Wave::Pulse, midi(notes[i]), midi(notes[i]), 0.45, 0.5, 6);
    } else if (name == "ItemGet") {  // coin
        tone(0, 0.07, Wave::Pulse, midi(83), midi(83), 0.5, 0.5);
        tone(0.07, 0.25, Wave::Pulse, midi(88), midi(88), 0.5, 0.5, 8);
    } else if (name == "LevelUp") {  // triumphant run
        int notes[] = {60, 64, 67, 72, 76, 79};
        for (int i = 0; i < 6; ++i) tone(i * 0.07, 0.1, Wave::Pulse, midi(notes[i]), midi(notes[i]), 0.45, 0.25);
        // 0.42 s is where the run of six notes at 0.07 s steps ends.
        tone(0.42, 0.5, Wave::Pulse, midi(84), midi(84), 0.5, 0.25, 3);
    } else if (name == "Meter") {  // fast ticks rising
        // Each tick lasts 0.03 s of its 0.04 s step, so short gaps keep them apart.
        for (int i = 0; i < 10; ++i) tone(i * 0.04, 0.03, Wave::Pulse, midi(72 + i), midi(72 + i), 0.35, 0.25);
    } else if (name == "Recover") {  // sparkle up
        // The pitch rises by three semitones at every step, 79, 82, 85, 88 and then 91, since the
        // octave added for the second half continues the same series.
        for (int i = 0; i < 8; ++i) tone(i * 0.05, 0.15, Wave::Sine, midi(79 + (i % 4) * 3 + (i / 4) * 12), midi(79 + (i % 4) * 3 + (i / 4) * 12), 0.35, 0.5, 10);
        tone(0, 0.45, Wave::Triangle, midi(67), midi(79), 0.3);
    } else if (name == "ResultEnd") {  // chord
        for (int n : {60, 64, 67, 72}) tone(0, 0.7, Wave::Pulse, midi(n), midi(n), 0.25, 0.25, 3);
    } else if (name == "StageClear") {  // victory jingle
        int notes[] = {67, 67, 67, 72, 76, 74, 76, 79};
        // The rhythm is uneven, so start times are listed; both arrays need the eight entries the
        // loop reads.
        double times[] = {0, 0.12, 0.24, 0.36, 0.6, 0.78, 0.9, 1.08};
        for (int i = 0; i < 8; ++i) tone(times[i], i == 7 ? 0.6 : 0.12, Wave::Pulse, midi(notes[i]), midi(notes[i]), 0.45, 0.5, i == 7 ? 3 : 0);
        tone(1.08, 0.6, Wave::Triangle, midi(55), midi(55), 0.5);
    } else if (name == "Warp") {  // wobbling sweep
        // Filled in by hand because `tone` has no parameter for vibrato. Three semitones at 6 Hz
        // make the pitch swing by about 19% upwards and 16% downwards.
        Voice x;
        x.length = 0.9;
        x.wave = Wave::Pulse;
        x.f0 = 200;
        x.f1 = 1400;
        x.volume = 0.45;
        x.duty = 0.25;
        x.vibrato = 3;
        v.push_back(x);
        tone(0.1, 0.8, Wave::Sine, 1400, 300, 0.3);
    }
    return v;
}

// ---- music ----

struct Track {
    std::string name;
    double bpm;
    // The number of entries sets the length of the loop.
    std::vector<int> chordRoots;  // one MIDI root per bar
    // Needs a non-empty chord for each bar in chordRoots, as renderTrack indexes it by bar and
    // takes a remainder by the chord's size.
    std::vector<std::vector<int>> chordNotes;
    // Lengths should add up to 16 per bar; a longer line would wrap and sound over the beginning.
    std::string lead;             // "A4:2 C5:2 r:4 ..." lengths in sixteenths
    Wave leadWave;
    double leadDuty;
    int bassStyle;                // 0 eighths octave, 1 sixteenth ostinato, 2 quarters, 3 halves
    int drumStyle;                // 0 none, 1 rock, 2 driving, 3 light
};

// Reads a letter, an optional # or b, and an octave: "A4" is 12 * 5 + 9 = 69, "C#5" is 73 and
// "Bb4" is 70. An unknown letter or a missing octave throws.
int noteNumber(const std::string& s) {
    static const std::map<char, int> base = {{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5}, {'G', 7}, {'A', 9}, {'B', 11}};
    int n = base.at(s[0]);
    size_t i = 1;
    if (i < s.size() && s[i] == '#') n++, i++;
    if (i < s.size() && s[i] == 'b') n--, i++;
    int octave = std::stoi(s.substr(i));
    return 12 * (octave + 1) + n;
}

// Mixes lead, bass, arpeggio and drums into one buffer that is exactly as long as the bars. The
// parts are placed on a common grid of sixteenths, so tempo enters only through the length of one
// step.
std::vector<float> renderTrack(const Track& t, int rate) {
    // A beat holds four sixteenths: 150 bpm gives 0.1 s, so eight bars last 12.8 s or 564480
    // samples at 44.1 kHz.
    double sixteenth = 60.0 / t.bpm / 4;
    int bars = int(t.chordRoots.size());
    size_t total = size_t(std::lround(bars * 16 * sixteenth * rate));
    std::vector<float> buf(total, 0.0f);
    // Every voice wraps around the end, so the tail of the last bar sounds over the first:
    // the loop has no seam.
    auto add = [&](Voice v) { render(buf, rate, v, true); };

    // lead
    std::istringstream in(t.lead);
    std::string tok;
    double pos = 0;
    while (in >> tok) {
        size_t colon = tok.find(':');
        int len = std::stoi(tok.substr(colon + 1));
        std::string note = tok.substr(0, colon);
        if (note != "r") {
            Voice v;
            v.start = pos * sixteenth;
            // The missing 5% leaves a small gap, so that repeated notes are heard as separate
            // ones.
            v.length = len * sixteenth * 0.95;
            v.wave = t.leadWave;
            v.f0 = v.f1 = midi(noteNumber(note));
            v.volume = 0.28;
            v.duty = t.leadDuty;
            // Only notes of a quarter or longer get vibrato.
            v.vibrato = len >= 4 ? 0.15 : 0;
            v.release = 0.04;
            add(v);
        }
        // Rests advance the position too, which is why this stands outside the condition.
        pos += len;
    }
    for (int bar = 0; bar < bars; ++bar) {
        double b0 = bar * 16 * sixteenth;
        int root = t.chordRoots[bar];
        // bass
        int steps = t.bassStyle == 1 ? 16 : t.bassStyle == 0 ? 8 : t.bassStyle == 2 ? 4 : 2;
        for (int s = 0; s < steps; ++s) {
            Voice v;
            // The steps divide the bar evenly; with two steps the second starts 8 sixteenths in.
            // The 16.0 keeps the division in floating point.
            v.start = b0 + s * 16.0 / steps * sixteenth;
            v.length = 16.0 / steps * sixteenth * 0.85;
            v.wave = Wave::Triangle;
            // Two octaves below the chord root: 57 becomes 33, which is 55 Hz.
            int n = root - 24;
            // Style 0 alternates root and octave, style 1 lifts the third of every four steps by
            // an octave, and styles 2 and 3 alternate root and fifth.
            if (t.bassStyle == 0 && s % 2) n += 12;
            if (t.bassStyle == 1 && (s % 4 == 2)) n += 12;
            if (t.bassStyle == 2 && s % 2) n += 7;
            if (t.bassStyle == 3 && s % 2) n += 7;
            v.f0 = v.f1 = midi(n);
            v.volume = 0.45;
            v.release = 0.02;
            add(v);
        }
        // soft arpeggio of the chord
        const std::vector<int>& chord = t.chordNotes[bar];
        // Above 140 bpm the arpeggio plays eighths instead of sixteenths, so it does not become
        // too dense.
        for (int s = 0; s < 16; s += (t.bpm > 140 ? 2 : 1)) {
            Voice v;
            v.start = b0 + s * sixteenth;
            v.length = sixteenth * 0.9;
            v.wave = Wave::Pulse;
            v.duty = 0.125;
            // Dividing by the same stride makes the index count notes played, not sixteenths. At
            // 150 bpm, s = 0, 2, 4, 6 picks notes 0, 1, 2, 0 of a three-note chord.
            v.f0 = v.f1 = midi(chord[size_t(s / (t.bpm > 140 ? 2 : 1)) % chord.size()]);
            v.volume = 0.07;
            v.decay = 10;
            v.release = 0.01;
            add(v);
        }
        // drums
        for (int s = 0; s < 16 && t.drumStyle; ++s) {
            // Style 2 kicks on all four beats, styles 1 and 3 on the first and third, and style 1
            // adds one at step 10.
            bool kick = t.drumStyle == 2 ? s % 4 == 0 : (s == 0 || s == 8 || (t.drumStyle == 1 && s == 10));
            // The second and fourth beats, left out in the light style.
            bool snare = (s == 4 || s == 12) && t.drumStyle != 3;
            bool hat = t.drumStyle == 2 ? true : s % 2 == 0;
            double at = b0 + s * sixteenth;
            if (kick) {
                Voice v;
                v.start = at;
                v.length = 0.12;
                v.wave = Wave::Sine;
                // The fast drop in pitch turns a plain sine into a thump.
                v.f0 = 150;
                v.f1 = 45;
                v.volume = 0.6;
                v.release = 0.03;
                add(v);
            }
            if (snare) {
                Voice v;
                v.start = at;
                v.length = 0.12;
                v.wave = Wave::Noise;
                v.f0 = 7000;
                v.f1 = 3000;
                v.volume = 0.25;
                v.decay = 18;
                add(v);
            }
            if (hat) {
                Voice v;
                v.start = at;
                v.length = 0.03;
                v.wave = Wave::Noise;
                v.f0 = v.f1 = 12000;
                v.volume = t.drumStyle == 3 ? 0.05 : 0.08;
                v.release = 0.01;
                add(v);
            }
        }
    }
    return buf;
}

// The values follow the field order of Track. Each piece has eight roots, eight chords and a lead
// of 128 sixteenths, and a change to one of them has to keep the others in step.
std::vector<Track> tracks() {
    auto ch = [](std::initializer_list<int> n) { return std::vector<int>(n); };
    // MIDI numbers from A4 to Bb5; - 12 in the chords lowers a note by an octave, and sharps and B
    // natural are written as plain numbers.
    const int A = 69, C = 72, D = 74, E = 76, F = 77, G = 79, Bb = 82;
    (void)C;
    return {
        {"BGM_Battle", 150, {57, 53, 55, 52, 57, 53, 55, 52},
         {ch({A, C, E + 12 - 12}), ch({F - 12, A, C}), ch({G - 12, 71, D}), ch({E - 12, G - 12, 71}),
          ch({A, C, E}), ch({F - 12, A, C}), ch({G - 12, 71, D}), ch({E - 12, 68, 71})},
         "A4:2 C5:2 E5:4 D5:2 C5:2 B4:2 C5:2 A4:4 F4:2 A4:2 C5:4 A4:4 "
         "B4:2 D5:2 G5:4 F5:2 E5:2 D5:2 B4:2 E5:6 D5:2 B4:4 G4:4 "
         "A4:2 C5:2 E5:4 A5:4 G5:2 E5:2 F5:4 E5:2 D5:2 C5:4 A4:4 "
         "B4:2 C5:2 D5:4 G5:2 F5:2 E5:2 D5:2 E5:4 G#4:4 B4:4 E5:4",
         Wave::Pulse, 0.25, 0, 1},
        {"BGM_Boss", 168, {50, 50, 58, 57, 50, 50, 58, 57},
         {ch({D, F, A}), ch({D, F, A}), ch({Bb - 12, D, F}), ch({A - 12, 73, E}), ch({D, F, A}), ch({D, F, A}),
          ch({Bb - 12, D, F}), ch({A - 12, 73, E})},
         "D5:2 r:2 D5:2 F5:2 A5:4 G#5:2 A5:2 F5:4 E5:4 D5:4 C#5:4 "
         "D5:2 F5:2 Bb5:4 A5:2 G5:2 F5:4 E5:4 C#5:4 A4:4 E5:4 "
         "D5:2 r:2 D5:2 F5:2 A5:4 C6:4 Bb5:4 A5:4 G5:4 F5:4 "
         "G5:2 F5:2 E5:2 D5:2 Bb4:4 D5:4 C#5:8 E5:4 A5:4",
         Wave::Saw, 0.5, 1, 2},
        {"BGM_Clear", 126, {60, 55, 57, 53, 60, 55, 53, 60},
         {ch({C, E, G}), ch({G - 12, 71, D}), ch({A - 12, C, E}), ch({F - 12, A - 12, C}), ch({C, E, G}),
          ch({G - 12, 71, D}), ch({F - 12, A - 12, C}), ch({C, E, G})},
         "C5:2 E5:2 G5:4 E5:2 G5:2 C6:4 B5:4 G5:4 D5:4 G5:4 "
         "A5:2 G5:2 E5:4 C5:2 E5:2 A5:4 F5:6 E5:2 D5:4 C5:4 "
         "E5:2 G5:2 C6:4 B5:2 A5:2 G5:4 D5:4 G5:4 B5:4 D6:4 "
         "C6:2 A5:2 F5:4 G5:4 A5:4 C6:8 G5:4 E5:4",
         Wave::Pulse, 0.5, 2, 3},
        {"BGM_Start", 96, {53, 60, 62, 58, 53, 60, 58, 60},
         {ch({F - 12, A - 12, C}), ch({C, E, G}), ch({D, F, A}), ch({Bb - 12, D, F}), ch({F - 12, A - 12, C}),
          ch({C, E, G}), ch({Bb - 12, D, F}), ch({C, E, G})},
         "A4:4 C5:4 F5:6 E5:2 G5:4 E5:4 C5:8 D5:4 F5:4 A5:6 G5:2 F5:8 D5:8 "
         "A4:4 C5:4 F5:4 A5:4 G5:6 F5:2 E5:4 C5:4 D5:4 F5:4 Bb5:4 A5:4 G5:12 r:4",
         Wave::Triangle, 0.5, 3, 3},
    };
}

// Starts the encoder directly with an argument array, without a shell, so spaces in the paths need
// no quoting. Returns true only when it ran to its end with exit code 0.
bool runLame(const std::string& wav, const std::string& mp3) {
    std::vector<std::string> args = {"lame", "--quiet", "-m", "m", "-b", "64", "--noreplaygain", wav, mp3};
    std::vector<char*> argv;
    // These pointers refer to the strings in `args`, which must stay unchanged until the spawn
    // call. The list has to end with a null pointer.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawnp(&pid, "lame", nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    // Waiting makes sure the MP3 is finished before the caller goes on to the next track or
    // deletes the WAV, and it also reaps the child.
    if (waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

void makeSounds(Context& ctx) {
    const char* names[] = {"Alert",     "BossDamage", "BossDead",  "BtnPush",   "Cancel",    "Damage_0",   "Damage_1",
                           "Dead",      "DoorOpen",   "EnemyDead", "GachaEnd",  "GachaStart", "GameStart", "ItemGet",
                           "LevelUp",   "Meter",      "Recover",   "ResultEnd", "StageClear", "Warp"};
    for (const char* n : names) {
        std::vector<Voice> voices = sfx(n);
        // The buffer reaches 0.02 s past the end of the latest voice, which need not be the last
        // in the list. For "Alert" that is 0.35 + 0.02 s.
        double end = 0;
        for (const Voice& v : voices) end = std::max(end, v.start + v.length);
        std::vector<float> buf(size_t(std::ceil((end + 0.02) * kSfxRate)), 0.0f);
        for (const Voice& v : voices) render(buf, kSfxRate, v, false);
        // The common peak of 0.8 gives the effects the same maximum level.
        ctx.file(std::string("System_") + n + ".wav", wavBytes(buf, kSfxRate, 0.8, kSfxChannels));
    }
}

void makeMusic(Context& ctx) {
    const int rate = 44100;
    // The process id keeps runs at the same time from sharing a directory.
    std::filesystem::path tmp = std::filesystem::temp_directory_path() / ("asset-gen-" + std::to_string(getpid()));
    std::filesystem::create_directories(tmp);
    for (const Track& t : tracks()) {
        std::vector<float> buf = renderTrack(t, rate);
        std::string wav = (tmp / (t.name + ".wav")).string();
        // Written as mono, matching the mono mode runLame asks for. A track that fails clears
        // `ok`, but the remaining ones are still made.
        if (!writeFile(wav, wavBytes(buf, rate, 0.7))) {
            ctx.ok = false;
            continue;
        }
        std::string mp3 = ctx.assetDir + "/" + t.name + ".mp3";
        if (!runLame(wav, mp3)) {
            std::fprintf(stderr,
                         "asset-gen: encoding %s failed; the music needs the lame encoder (apt-get install "
                         "lame)\n",
                         mp3.c_str());
            ctx.ok = false;
            continue;
        }
        // The encoder writes the file itself, so it is recorded here by hand, and only after
        // success.
        ctx.written.push_back(t.name + ".mp3");
    }
    std::error_code ec;
    // With the error code argument a failed clean-up does not throw, and the result of the run is
    // unaffected.
    std::filesystem::remove_all(tmp, ec);
}

}  // namespace assetgen
