#pragma once
// The platform layer: random source, wall clock, device language, target platform, app version.
// Tests replace the random source with a scripted sequence and the clock with a fixed time.
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace eng {

/// Device language codes as the phone platform reports them.
enum class LanguageType : int {
    English = 0, Chinese = 1, French = 2, Italian = 3, German = 4, Spanish = 5, Dutch = 6,
    Russian = 7, Korean = 8, Japanese = 9, Hungarian = 10, Portuguese = 11, Arabic = 12,
};

/// Target platforms; the desktop counts as "every other platform" (the Android branch).
enum class TargetPlatform : int { Desktop = 0, Android = 1, IPhone = 2, IPad = 3 };

namespace platform {

/// Uniform 32-bit random number (the game reduces it with an unsigned modulo).
uint32_t arc4random();
/// 32 bits from the kernel's random source, whatever source arc4random has: for ids that must
/// differ between devices, and whose drawing must not change what a seeded run plays. Safe from
/// any thread.
uint32_t systemEntropy();
/// Seconds since 1970.
time_t time();

/// Replaces the random source. An empty function restores the system source.
void setRandomSource(std::function<uint32_t()> source);
/// A scripted source: returns the values in turn, then starts over from the first.
void setScriptedRandom(std::vector<uint32_t> values);
/// A deterministic generator seeded with `seed` (used by --seed).
void setSeededRandom(uint64_t seed);
/// Fixes the clock at `t`; it moves only through advanceClock/setFixedClock. A negative
/// value restores the system clock.
void setFixedClock(time_t t);
void advanceClock(time_t seconds);
bool clockIsFixed();

LanguageType currentLanguage();
void setCurrentLanguage(LanguageType language);

TargetPlatform targetPlatform();
void setTargetPlatform(TargetPlatform platform);

const std::string& appVersion();
void setAppVersion(const std::string& version);

/// Puts the calling thread below the main thread's priority (nice 10 on Linux; elsewhere
/// nothing), for background work that shares cores with the frames. A thread may lower its own
/// priority but not raise it again, so a worker calls this once, when its background work
/// begins.
void lowerThisThreadBelowFrames();

/// The cores this process may run on: on Linux its affinity set (a process pinned to two cores
/// of sixteen gets 2), elsewhere the machine's; at least 1. Worker pools size themselves by it so
/// that they leave a core to the frames.
unsigned coresForThisProcess();

}  // namespace platform
}  // namespace eng
