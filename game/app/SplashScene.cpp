#include "app/SplashScene.h"

#include "app/AppDelegate.h"
#include "data/LanguageCode.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/Platform.h"
#include "engine/render/Sprite.h"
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
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    if (eng::Sprite* picture = eng::Sprite::create(pictureName())) {
        picture->setPosition(win.width / 2, win.height / 2);
        addChild(picture, kPictureZ, kPictureTag);
    } else {
        // The sprite has logged the missing file; the hand-over still happens.
        ENG_LOGE("SplashScene: the splash picture %s is missing from the assets", pictureName());
    }
    return true;
}

void SplashScene::onEnterTransitionDidFinish() {
    eng::Layer::onEnterTransitionDidFinish();
    runAction(eng::Sequence::create(eng::DelayTime::create(kHandOverDelay),
                                    eng::CallFunc::create(this, [this] { nextScene(); })));
}

void SplashScene::nextScene() {
    AppDelegate::ensureDataInitialised();
    eng::Scene* hub = AppDelegate::createHubScene();
    if (!hub) {
        ENG_LOGI("SplashScene: the menu hub is not built yet; the splash stays on screen");
        return;
    }
    eng::Director::getInstance()->replaceScene(hub);
}
