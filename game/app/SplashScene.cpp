#include "app/SplashScene.h"

#include "app/AppStart.h"
#include "app/AssetCheck.h"
#include "data/LanguageCode.h"
#include "data/MasterDataSeeder.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/Platform.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

SplashScene* SplashScene::create() { return eng::createWithInit<SplashScene>(); }

eng::Scene* SplashScene::scene() {
    eng::Scene* scene = eng::Scene::create();
    if (SplashScene* layer = create()) scene->addChild(layer);
    return scene;
}

const char* SplashScene::pictureName() {
    return isJapaneseLanguage() ? "Splash_ja.png" : "Splash_en.png";
}

bool SplashScene::init() {
    if (!eng::Layer::init()) return false;
    // The workers start first: the sheets and fonts they decode take longer than the splash
    // picture this thread decodes meanwhile, and they are what the hand-over waits for.
    auto* director = eng::Director::getInstance();
    eng::TextureCache::getInstance()->decodeInBackground(startPictures(),
                                                         director->getTotalTime() + kHandOverDelay);
    const eng::Size win = director->getWinSize();
    if (eng::Sprite* picture = eng::Sprite::create(pictureName())) {
        picture->setPosition(win.width / 2, win.height / 2);
        addChild(picture, kPictureZ, kPictureTag);
    } else {
        // The sprite has logged the missing file; the hand-over still happens.
        ENG_LOGE("SplashScene: the splash picture %s is missing from the assets", pictureName());
    }
    // The installed files are checked now, before the first frame and while the workers
    // decode, not in a frame of the hand-over.
    AssetCheck::checkAtStart();
    return true;
}

std::vector<std::string> SplashScene::startPictures() {
    std::vector<std::string> names;
    for (const char* atlas : MasterDataSeeder::kAtlases) {
        std::string name = atlas;
        names.push_back(name.substr(0, name.rfind('.')) + ".png");
    }
    // The fonts (the yellow one is the battle's: its 1024-pixel page would otherwise be decoded
    // in the frame that builds the first battle), the banner and the boxes and icons of the
    // hub's first screen.
    for (const char* picture :
         {"LevelUp.png", "LevelUp_En.png", "Yellow_Eisu.png", "Banner.png", "Banner_En.png", "Box_PlayerState.png",
          "Box_IconBox.png", "Box_Start.png", "Icon_Start.png", "MeterMax_2.png",
          "MeterFrame_2.png", "Icon_Jewel.png", "Icon_Gold.png", "Icon_Star.png", "Icon_Arrow.png",
          "Icon_Heart_0.png", "Icon_Heart_1.png", "Icon_Tab_0.png", "Icon_Tab_1.png",
          "Icon_Tab_2.png", "Icon_Tab_3.png", "Icon_Tab_5.png"})
        names.emplace_back(picture);
    return names;
}

void SplashScene::onEnterTransitionDidFinish() {
    eng::Layer::onEnterTransitionDidFinish();
    runAction(eng::Sequence::create(eng::DelayTime::create(kHandOverDelay),
                                    eng::CallFunc::create(this, [this] { handOverWhenReady(); })));
}

void SplashScene::handOverWhenReady() {
    // The pictures have had the splash's time to decode; on a device slower than that the
    // hand-over waits for the rest here (never frames that depend on the workers' speed).
    eng::TextureCache::getInstance()->waitForBackgroundDecode();
    // The data (database, sounds, sprite sheets) is set up in this frame and the hub built in
    // the next, so neither frame carries both.
    AppStart::ensureDataInitialised();
    scheduleOnce([this](float) { nextScene(); }, 0, "hub");
}

void SplashScene::nextScene() {
    AppStart::ensureDataInitialised();
    eng::Scene* hub = AppStart::createHubScene();
    if (!hub) {
        ENG_LOGI("SplashScene: the menu hub is not built yet; the splash stays on screen");
        return;
    }
    eng::Director::getInstance()->replaceScene(hub);
}
