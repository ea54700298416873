#include "BridgeFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "app/GameSettings.h"
#include "engine/jni/JniHelper.h"

void BridgeFixture::SetUp() {
    HeadlessFixture::SetUp();
    ASSERT_TRUE(eng::JniHelper::isAttached());
    GameSettings::getInstance().resetToDefaults();
    takeCalls();
}

void BridgeFixture::TearDown() {
    GameSettings::getInstance().resetToDefaults();
    HeadlessFixture::TearDown();
}

std::string BridgeFixture::takeCalls() {
    return eng::JniHelper::callStaticStringMethod("net/embervale/test/CallLog", "take",
                                                  "()Ljava/lang/String;")
        .value;
}

std::string BridgeFixture::takeCallsAfterFrames(size_t lines) {
    std::string calls;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (static_cast<size_t>(std::count(calls.begin(), calls.end(), '\n')) < lines &&
           std::chrono::steady_clock::now() < giveUp) {
        frames(1);
        calls += takeCalls();
    }
    return calls;
}
