#pragma once
// The fixture of the bridge tests that run game code against the Java test doubles: a headless
// director, default settings, and a Java call log emptied before each test.
#include <string>

#include "support/HeadlessFixture.h"

class BridgeFixture : public testsupport::HeadlessFixture {
  protected:
    void SetUp() override;
    void TearDown() override;

    /// The calls the Java doubles logged since the last take, one line each; empties the log.
    static std::string takeCalls();
    /// Runs frames until the Java doubles have logged `lines` calls (or 20 s have passed) and
    /// takes them: for calls made once a worker's result is in, at the start of a later frame.
    std::string takeCallsAfterFrames(size_t lines);
};
