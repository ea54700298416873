/*
 * Runs an empty scene on top of the headless setup and drops its reference before the base tears
 * down.
 */
#include "support/SceneFixture.h"

#include "engine/scene/Director.h"

namespace testsupport {

void SceneFixture::SetUp() {
    HeadlessFixture::SetUp();
    scene_ = eng::Scene::create();
    eng::Director::getInstance()->runWithScene(scene_.get());
    frames(1);
}

void SceneFixture::TearDown() {
    scene_ = nullptr;
    HeadlessFixture::TearDown();
}

}  // namespace testsupport
