#include "menu/MenuScene.h"

#include <typeinfo>

#include "app/AppDelegate.h"
#include "app/GameController.h"
#include "app/RunTrace.h"
#include "battle/MainScene.h"
#include "data/GameModel.h"
#include "data/LanguageCode.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"
#include "engine/ui/Menu.h"
#include "menu/ArmLayer.h"
#include "menu/CharacterLayer.h"
#include "menu/GachaLayer.h"
#include "menu/MenuEx.h"
#include "menu/PlayerStateBox.h"
#include "menu/ScrollViewEx.h"
#include "menu/SettingLayer.h"
#include "menu/SettingOtherLayer.h"
#include "menu/SettingScoreLayer.h"
#include "menu/SettingSoundLayer.h"
#include "menu/StartLayer.h"
#include "menu/TabBtn.h"
#include "menu/TarnAlertView.h"
#include "treasure/SettingTeasureLayer.h"

namespace {

constexpr const char* kStateCheckKey = "MenuScene.stateCheckAfter";
constexpr float kStateCheckDelay = 0.01f;
constexpr float kStartFadeSeconds = 1.0f;

// The content screens. A screen without a factory is not in the game yet: its tab opens an
// empty layer, so the hub and its other tabs keep working.
struct ContentScreen {
    layerState state;
    const char* className;
    const char* description;
    // A plain function pointer: the lambdas in the table capture nothing and cast their results to
    // Layer, so that they match this type.
    eng::Layer* (*create)();
};

const ContentScreen kContentScreens[] = {
    {kLayerStateStart, "StartLayer", "stage start screen",
     [] { return static_cast<eng::Layer*>(StartLayer::create()); }},
    {kLayerStateArm, "ArmLayer", "weapon screen",
     [] { return static_cast<eng::Layer*>(ArmLayer::create()); }},
    {kLayerStateCharacter, "CharacterLayer", "companion screen",
     [] { return static_cast<eng::Layer*>(CharacterLayer::create()); }},
    {kLayerStateGacha, "GachaLayer", "weapon gacha",
     [] { return static_cast<eng::Layer*>(GachaLayer::create()); }},
    {kLayerStateSetting, "SettingLayer", "settings list",
     [] { return static_cast<eng::Layer*>(SettingLayer::create()); }},
    {kLayerStateTreasure, "SettingTeasureLayer", "treasure and invitation screen",
     [] { return static_cast<eng::Layer*>(SettingTeasureLayer::create()); }},
    {kLayerStateSound, "SettingSoundLayer", "sound settings",
     [] { return static_cast<eng::Layer*>(SettingSoundLayer::create()); }},
    {kLayerStateScore, "SettingScoreLayer", "leaderboard screen",
     [] { return static_cast<eng::Layer*>(SettingScoreLayer::create()); }},
    {kLayerStateOther, "SettingOtherLayer", "other settings",
     [] { return static_cast<eng::Layer*>(SettingOtherLayer::create()); }},
};

const ContentScreen* contentScreen(layerState state) {
    // The returned pointer refers to the static table, so callers can keep it without owning it; a
    // state with no row gives null.
    for (const auto& screen : kContentScreens) {
        if (screen.state == state) return &screen;
    }
    return nullptr;
}

eng::Layer* createContentLayer(layerState state) {
    const ContentScreen* screen = contentScreen(state);
    if (!screen) {
        ENG_LOGE("MenuScene: layer state %d names no screen; showing an empty content layer",
                 state);
        return eng::Layer::create();
    }
    if (!screen->create) {
        ENG_LOGW("MenuScene: the %s (%s) is not there yet; its tab shows an empty screen",
                 screen->description, screen->className);
        return eng::Layer::create();
    }
    eng::Layer* layer = screen->create();
    if (!layer) {
        ENG_LOGE("MenuScene: the %s (%s) could not be built; showing an empty content layer",
                 screen->description, screen->className);
        return eng::Layer::create();
    }
    return layer;
}

// Stage start, weapons, companions, gacha, settings: left to right.
constexpr tabBtnIndex kTabOrder[] = {kTabBtnStart, kTabBtnArm, kTabBtnCharacter, kTabBtnGacha,
                                     kTabBtnSetting};

void playEffect(const char* file) { eng::AudioEngine::getInstance()->playEffect(file); }

}  // namespace

eng::Scene* MenuScene::scene() {
    eng::Scene* scene = eng::Scene::create();
    MenuScene* hub = MenuScene::create();
    if (scene && hub) scene->addChild(hub);
    return scene;
}

MenuScene* MenuScene::create() { return eng::createWithInit<MenuScene>(); }

const char* MenuScene::screenClassName(layerState state) {
    const ContentScreen* screen = contentScreen(state);
    return screen ? screen->className : "none";
}

bool MenuScene::init() {
    if (!eng::Layer::init()) return false;
    GameController::sharedInstance()->trackPageView("MenuScene");
    layerState_ = kLayerStateStart;
    const eng::Size win = eng::Director::getInstance()->getWinSize();

    if (auto* banner = eng::Sprite::create(isJapaneseLanguage() ? "Banner.png" : "Banner_En.png")) {
        banner->setAnchorPoint(eng::Vec2(0, 0));
        banner->setPosition(0, 0);
        // The drawing order is tabs 2, content 3, state box 4, banner 5, so a content layer covers
        // the tabs where they overlap but stays below the box and the banner.
        addChild(banner, 5, kTagBanner);
    }
    if (auto* box = PlayerStateBox::create()) {
        box->setPosition(win.width * 0.5f, win.height - box->getContentSize().height * 0.5f);
        addChild(box, 4, kTagStateBox);
    }
    eng::Menu* tabs = eng::Menu::create();
    // The hub can do without its banner or state box, but without the tab menu there would be no
    // way to change screens, so init fails.
    if (!tabs) return false;
    tabs->setPosition(0, 0);
    addChild(tabs, 2, kTagTabMenu);
    int k = 0;
    for (tabBtnIndex index : kTabOrder) {
        TabBtn* tab = TabBtn::create(this, &MenuScene::pressBtn, index);
        if (tab) {
            // Places the tabs side by side from x = 1: with a width of 100 they stand at 1, 101,
            // 201, 301 and 401.
            tab->setPosition(1 + k * tab->getContentSize().width, kTabY);
            tabs->addChild(tab, 2, kTagTab);
        }
        // Counts a tab that could not be created too, so the others keep their places.
        ++k;
    }
    return true;
}

void MenuScene::onEnterTransitionDidFinish() {
    eng::Layer::onEnterTransitionDidFinish();
    eng::AudioEngine::getInstance()->playBackgroundMusic("BGM_Start.mp3", true);
    setTouchMode(eng::TouchMode::OneByOne);
    // The hub claims no touch itself; its priority is that of the alerts it hosts (the one that
    // tells of data trouble): below every list and menu of the tabs, so the alert is modal over
    // whichever tab is open and its OK is not taken by the tab's list underneath.
    setTouchPriority(ScrollViewEx::kTouchPriority - 1);
    setTouchEnabled(true);
    setKeypadEnabled(true);
    // A player who left the first battle after its swipes continues on the weapon screen.
    const int64_t tutorial = GameModel::getSPValue("Tutorial");
    if (tutorial == 3 || tutorial == 4) {
        PlayerAction step("the tutorial's move to the weapon tab");
        GameModel::setSPValue("Tutorial", 5);
        // Unsaved, the step is taken again on the next visit; the tab opens either way.
        step.end();
        layerState_ = kLayerStateArm;
    }
    RunTrace::instance().event(
        "scene", {{"class", "MenuScene"}, {"layerState", static_cast<int>(layerState_)}});
    swithLayer(layerState_);
    stateCheck();
    // Damaged save data found at start, or progress that cannot be written: said once, on the
    // hub, as soon as it is known.
    auto tellDataTrouble = [this](float) {
        const std::string alert = GameModel::takeDataAlert();
        if (!alert.empty()) {
            GameController::sharedInstance()->showAlert(nullptr, nullptr, this, alert.c_str(), 1);
        }
    };
    tellDataTrouble(0);
    schedule(tellDataTrouble, "MenuScene.dataAlert", 1.0f);
}

void MenuScene::onExit() {
    eng::AudioEngine::getInstance()->stopBackgroundMusic();
    eng::Layer::onExit();
}

// Claims no touch, which leaves them to the tabs and the content layer.
bool MenuScene::onTouchBegan(eng::Touch*, eng::Event*) { return false; }

void MenuScene::keyBackClicked() { GameController::sharedInstance()->showBead(); }

void MenuScene::swithLayer(layerState state) {
    // The old screen may be the caller (a button of it was pressed): keep it alive until we return.
    eng::RefPtr<eng::Node> old(getChildByTag(kTagContent));
    if (old) removeChild(old.get(), true);
    layerState_ = state;
    const ContentScreen* screen = contentScreen(state);
    RunTrace::instance().event("tab", {{"layerState", static_cast<int>(state)},
                                       {"screen", screenClassName(state)},
                                       {"built", screen && screen->create != nullptr}});
    // The new layer is built after the old one has been removed. The showAst call in GachaLayer's
    // onExit therefore runs before the one a newly built GachaLayer makes, and kTagContent names a
    // single child.
    addChild(createContentLayer(state), 3, kTagContent);
}

eng::Layer* MenuScene::getModalLayer() {
    return dynamic_cast<eng::Layer*>(getChildByTag(kTagContent));
}

void MenuScene::setBtnEnebled(bool enabled) {
    eng::Node* tabs = getChildByTag(kTagTabMenu);
    if (!tabs) return;
    for (const auto& child : tabs->getChildren()) {
        // The cast picks out the tabs, so another kind of child in the menu would keep its state.
        // The gacha uses this to hold the player on its screen during a draw.
        if (auto* tab = dynamic_cast<TabBtn*>(child.get())) tab->setEnabled(enabled);
    }
}

void MenuScene::stateUpdate() {
    // init accepts a hub without a state box, in which case there is nothing to refresh.
    if (auto* box = dynamic_cast<PlayerStateBox*>(getChildByTag(kTagStateBox))) box->refresh();
}

void MenuScene::stateCheck() {
    // The online refresh (offers and presents, the push present); the answers arrive later on
    // the main thread. The short delay lets the current frame finish before the box and the
    // start button are rebuilt.
    GameController* controller = GameController::sharedInstance();
    controller->requestAppToApp();
    controller->requestPushPresentCheck();
    scheduleOnce([this](float) { stateCheckAfter(); }, kStateCheckDelay, kStateCheckKey);
}

void MenuScene::stateCheckAfter() {
    stateUpdate();
    // The player may have changed tabs during the delay; the cast then gives null and the start
    // button is left alone.
    if (auto* start = dynamic_cast<StartLayer*>(getModalLayer())) start->installStartBtn();
}

void MenuScene::startGame() {
    GameController::sharedInstance()->showAst(100, 1);
    playEffect("System_GameStart.wav");
    eng::Scene* battle = MainScene::scene(0, false, true);
    if (!battle) {
        ENG_LOGE("MenuScene: the battle scene of stage 0 could not be built; staying on the hub");
        return;
    }
    // The battle scene is complete before the hub gives way to it, so a failure above leaves the
    // player on a working hub.
    eng::Director::getInstance()->replaceScene(
        eng::TransitionFade::create(kStartFadeSeconds, battle));
}

void MenuScene::pressBtn(eng::Ref* item) {
    playEffect("System_BtnPush.wav");
    // The tab's index is used directly as a layer state, so the two enums must keep the same
    // numbers for the five tabs. A number without a row in the content table would open an empty
    // layer.
    if (auto* tab = dynamic_cast<TabBtn*>(item))
        swithLayer(static_cast<layerState>(tab->getTabBtnIndex()));
}

MenuScene* runningMenuScene() {
    eng::Node* top = GameController::sharedInstance()->getRunningScene();
    // The null test has to come first, because typeid on a dereferenced null pointer throws. The
    // types must match exactly: a class derived from MenuScene would not be taken for the hub.
    if (!top || typeid(*top) != typeid(MenuScene)) return nullptr;
    return static_cast<MenuScene*>(top);
}

eng::Scene* HubContext::scene() { return MenuScene::scene(); }

HubContext* runningHub() { return runningMenuScene(); }

void registerMenuHub() {
    TarnAlertView::registerAsAlertPresenter();
    AppDelegate::setHubSceneFactory([] { return MenuScene::scene(); });
    AppDelegate::setHubForegroundHook(
        typeid(MenuScene), [](eng::Node* hub) { static_cast<MenuScene*>(hub)->stateCheck(); });
}
