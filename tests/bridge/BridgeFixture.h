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
};
