#pragma once
// A gtest fixture for headless runs: a fresh temporary writable directory, the real assets
// (search paths ["HD"]), a seeded random source and a fixed clock, frame stepping at 1/60 s,
// touch injection, lookup of nodes by tag path; the Director is reset afterwards.
#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace eng {
class Node;
}

namespace testsupport {

class HeadlessFixture : public ::testing::Test {
  public:
    static constexpr float kFrame = 1.0f / 60.0f;
    static constexpr time_t kDefaultClock = 1700000000;

  protected:
    void SetUp() override;
    void TearDown() override;

    /// Runs whole frames of `dt` until `seconds` of game time are covered (rounded to the
    /// nearest frame count, at least one frame when seconds > 0).
    void step(double seconds, float dt = kFrame);
    /// Runs exactly `count` frames of `dt`.
    void frames(int count, float dt = kFrame);

    /// Finger down at `p`, one frame, finger up at `p`, one frame (design units).
    void tap(const eng::Vec2& p);
    /// Finger down at `from`, moved in a straight line to `to` over `seconds` (one move per
    /// frame), up at `to`, one more frame.
    void drag(const eng::Vec2& from, const eng::Vec2& to, double seconds = 0.3);
    /// A quick drag (0.1 s).
    void swipe(const eng::Vec2& from, const eng::Vec2& to) { drag(from, to, 0.1); }
    /// Taps the centre of the node's bounding box, in world space.
    void tapNode(const eng::Node* node);

    /// From the running scene: the child with the first tag, its child with the second, ...
    /// Null when a step is missing (or nothing runs).
    eng::Node* findByTagPath(std::initializer_list<int> tags) const;

    /// The random source returns these values in turn (then from the start again).
    void scriptRandom(std::vector<uint32_t> values);
    /// The wall clock stands at `t` (seconds since 1970) until moved.
    void fixClock(time_t t);

    /// The writable directory of this test (ends with a separator; removed afterwards).
    const std::string& dataDir() const { return dataDir_; }
    /// Ref objects created since SetUp and still alive.
    int64_t liveObjectsSinceSetUp() const;

  private:
    std::string dataDir_;
    int64_t liveAtSetUp_ = 0;
};

}  // namespace testsupport
