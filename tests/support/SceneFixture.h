#pragma once
// A headless fixture with an empty scene already running (one frame in), for tests that put a
// widget or effect on screen and let its actions tick.
#include <gtest/gtest.h>

#include "engine/base/RefPtr.h"
#include "engine/scene/Scene.h"
#include "support/HeadlessFixture.h"

namespace testsupport {

class SceneFixture : public HeadlessFixture {
  protected:
    void SetUp() override;
    void TearDown() override;

    /// Adds `node` to the running scene, so that its actions tick; fails the test on null.
    template <class T>
    T* show(T* node) {
        EXPECT_NE(node, nullptr);
        if (node) scene_->addChild(node);
        return node;
    }

    eng::RefPtr<eng::Scene> scene_;
};

}  // namespace testsupport
