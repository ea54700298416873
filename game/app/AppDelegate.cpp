#include "app/AppDelegate.h"

#include "app/AppStart.h"
#include "app/GameController.h"
#include "app/SplashScene.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Platform.h"
#include "engine/io/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace {
constexpr float kContentScale = 2.0f;
}  // namespace

void AppDelegate::setHubSceneFactory(std::function<eng::Scene*()> factory) {
    AppStart::setHubSceneFactory(std::move(factory));
}

eng::Scene* AppDelegate::createHubScene() { return AppStart::createHubScene(); }

void AppDelegate::setHubForegroundHook(std::type_index hubLayerType,
                                       std::function<void(eng::Node*)> hook) {
    AppStart::setHubForegroundHook(hubLayerType, std::move(hook));
}

void AppDelegate::ensureDataInitialised() { AppStart::ensureDataInitialised(); }

bool AppDelegate::isDataInitialised() { return AppStart::isDataInitialised(); }

void AppDelegate::forgetDataInitialisedForTests() { AppStart::forgetDataInitialisedForTests(); }

bool AppDelegate::applicationDidFinishLaunching() {
    // The view (window or offscreen surface) is already attached to the director by the host's
    // start-up code; everything here is about the coordinate system and the first scene.
    eng::Director* director = eng::Director::getInstance();
    const eng::TargetPlatform target = eng::platform::targetPlatform();
    director->setContentScaleFactor(kContentScale);
    eng::FileUtils::getInstance()->setSearchPaths({"HD"});
    // The design area is fixed at 320 x 568 with an exact fit: the director reports that size
    // to every screen, and the renderer stretches it over the whole window.

    eng::Scene* first = nullptr;
    if (target == eng::TargetPlatform::IPhone || target == eng::TargetPlatform::IPad) {
        GameController::sharedInstance();
        ensureDataInitialised();
        first = createHubScene();
        if (!first) {
            ENG_LOGI("AppDelegate: the menu hub is not built yet; showing the splash instead");
        }
    }
    if (!first) first = SplashScene::scene();
    director->runWithScene(first);
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    ENG_LOGI("AppDelegate: entering the background; frames and music paused");
    eng::Director::getInstance()->stopAnimation();
    eng::AudioEngine::getInstance()->pauseBackgroundMusic();
}

void AppDelegate::applicationWillEnterForeground() {
    ENG_LOGI("AppDelegate: back in the foreground; frames and music resumed");
    eng::Director::getInstance()->startAnimation();
    eng::AudioEngine::getInstance()->resumeBackgroundMusic();
    AppStart::runForegroundHook(GameController::sharedInstance()->getRunningScene());
}
