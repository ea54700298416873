/*
 * Puts the settings back to defaults on both sides of a test, and lets a missing JavaVM end the
 * setup early, because emptying the log is itself a Java call.
 */
#include "BridgeFixture.h"

#include <gtest/gtest.h>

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
