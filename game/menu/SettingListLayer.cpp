/*
 * Gives the settings screens their common frame. init creates the menu, and addListButton places
 * each button in it by index, spaced by the measured height of a button. Derived screens must run
 * this init before adding buttons, because addListButton drops a button without notice when there
 * is no menu.
 */
#include "menu/SettingListLayer.h"

#include "app/GameController.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Platform.h"
#include "engine/scene/Director.h"
#include "engine/ui/Menu.h"
#include "menu/HubContext.h"
#include "menu/SettingBtn.h"

namespace {
constexpr float kListTop = 70.0f;  // below the player state box
}  // namespace

bool SettingListLayer::init() {
    if (!eng::Layer::init()) return false;
    eng::Menu* menu = eng::Menu::create();
    if (!menu) return false;
    // At the origin, so that the positions from listPosition can be used for the buttons
    // unchanged.
    menu->setPosition(0, 0);
    addChild(menu, 1, kTagMenu);
    return true;
}

void SettingListLayer::onEnterTransitionDidFinish() {
    eng::Layer::onEnterTransitionDidFinish();
    GameController::sharedInstance()->showAst(100, 0);
}

void SettingListLayer::onExit() {
    GameController::sharedInstance()->showAst(100, 1);
    eng::Layer::onExit();
}

float SettingListLayer::buttonHeight() {
    // Measured on a button that is never shown, so the list follows the picture's size.
    SettingBtn* probe = SettingBtn::create(eng::MenuItem::Callback(), "", nullptr);
    // With a height of 0 every k would get the same position.
    return probe ? probe->getContentSize().height : 0.0f;
}

eng::Vec2 SettingListLayer::listPosition(int k, float width) {
    const float b = buttonHeight();
    const float top = eng::Director::getInstance()->getWinSize().height;
    // The last term moves from the button's top edge to its centre: with a window 960 high and b =
    // 100, button 0 is at 960 - 70 - 0 - 50 = 840 and button 1 at 740.
    return eng::Vec2(0.5f * width, top - kListTop - b * static_cast<float>(k) - 0.5f * b);
}

void SettingListLayer::addListButton(eng::MenuItem* item, int k, int tag) {
    eng::Menu* menu = listMenu();
    if (!item || !menu) return;
    item->setPosition(listPosition(k, getContentSize().width));
    menu->addChild(item, 1, tag);
}

eng::Menu* SettingListLayer::listMenu() const {
    return dynamic_cast<eng::Menu*>(getChildByTag(kTagMenu));
}

HubContext* SettingListLayer::hub() { return runningHub(); }

void SettingListLayer::playBtnPush() {
    eng::AudioEngine::getInstance()->playEffect("System_BtnPush.wav");
}

bool SettingListLayer::isApplePlatform() {
    const eng::TargetPlatform target = eng::platform::targetPlatform();
    return target == eng::TargetPlatform::IPhone || target == eng::TargetPlatform::IPad;
}
