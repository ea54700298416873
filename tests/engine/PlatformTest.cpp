// Platform promises: the random source and the clock can be replaced by a scripted sequence
// and a fixed time; language and target platform are settable.
#include <gtest/gtest.h>

#include <set>

#include "engine/base/Platform.h"
#include "support/HeadlessFixture.h"

namespace {
using namespace eng;

// Replaces the global sources of randomness, time, language, target and version, then checks what
// the platform functions return. Random draws are collected into vectors or sets, so a sequence
// can be compared value by value and a real source told from a scripted one by its variety.
class PlatformTest : public testsupport::HeadlessFixture {};

// Seven draws from three values pass the end of the script twice. Zero and the largest 32-bit
// value must come through unchanged.
TEST_F(PlatformTest, ScriptedRandomRepeatsItsSequence) {
    scriptRandom({7, 0, 0xFFFFFFFFu});
    std::vector<uint32_t> seen;
    for (int i = 0; i < 7; ++i) seen.push_back(platform::arc4random());
    EXPECT_EQ(seen, (std::vector<uint32_t>{7, 0, 0xFFFFFFFFu, 7, 0, 0xFFFFFFFFu, 7}));
}

// Each call of draw seeds again, so the second run with 11 starts from the beginning. The count of
// distinct values catches a generator that is stuck.
TEST_F(PlatformTest, SeededRandomIsReproducibleAndSeedsDiffer) {
    auto draw = [](uint64_t seed) {
        platform::setSeededRandom(seed);
        std::vector<uint32_t> v;
        for (int i = 0; i < 50; ++i) v.push_back(platform::arc4random());
        return v;
    };
    auto a = draw(11);
    EXPECT_EQ(a, draw(11));
    EXPECT_NE(a, draw(12));
    EXPECT_GT(std::set<uint32_t>(a.begin(), a.end()).size(), 45u);
}

TEST_F(PlatformTest, SystemRandomComesBackWhenTheScriptIsCleared) {
    scriptRandom({5});
    // An empty source brings the system one back. If the script were still in force, the set would
    // hold the single value 5.
    platform::setRandomSource({});
    std::set<uint32_t> values;
    for (int i = 0; i < 20; ++i) values.insert(platform::arc4random());
    EXPECT_GT(values.size(), 15u);
}

TEST_F(PlatformTest, FixedClockStandsStillUntilMoved) {
    fixClock(1234567890);
    EXPECT_TRUE(platform::clockIsFixed());
    EXPECT_EQ(platform::time(), 1234567890);
    step(2.0);
    EXPECT_EQ(platform::time(), 1234567890) << "game frames do not move the wall clock";
    platform::advanceClock(600);
    EXPECT_EQ(platform::time(), 1234568490);
    // A negative time releases the clock. The bound below lies above the fixed time, so a clock
    // that still stood would fail.
    platform::setFixedClock(-1);
    EXPECT_FALSE(platform::clockIsFixed());
    EXPECT_GT(platform::time(), 1600000000);
}

TEST_F(PlatformTest, LanguageTargetAndVersionAreSettable) {
    EXPECT_EQ(platform::currentLanguage(), LanguageType::English);
    platform::setCurrentLanguage(LanguageType::Japanese);
    // Pins the number behind the name, so reordering the enum shows up here.
    EXPECT_EQ(static_cast<int>(platform::currentLanguage()), 9);
    EXPECT_EQ(platform::targetPlatform(), TargetPlatform::Desktop);
    platform::setTargetPlatform(TargetPlatform::IPhone);
    EXPECT_EQ(platform::targetPlatform(), TargetPlatform::IPhone);
    std::string before = platform::appVersion();
    platform::setAppVersion("9.9.9");
    EXPECT_EQ(platform::appVersion(), "9.9.9");
    // EXPECT checks do not end the test, so the old version is put back even after a failed one.
    platform::setAppVersion(before);
}

}  // namespace
