/*
 * Runs the weapon draw as a chain of views that replace each other under one tag: the start view,
 * the draw view, the effect and the result, from which the back button leads to the start again.
 * Pressing draw locks the hub and the current menu and asks for confirmation. From then on each
 * way out, whether cancelled, refused, failed or finished, has to unlock them through
 * setControll(true). The weapon and the jewels are saved before the effect starts, so the effect
 * and the result only present a draw that is already made.
 */
#include "menu/GachaLayer.h"

#include <cstdio>
#include <string>

#include "actors/EffectLightMagic.h"
#include "app/GameController.h"
#include "app/RunTrace.h"
#include "battle/ScaleLabelBMFont.h"
#include "data/GameModel.h"
#include "data/LanguageCode.h"
#include "data/LocalizedString.h"
#include "engine/actions/CallFunc.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/Platform.h"
#include "engine/render/LabelBMFont.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/ui/Menu.h"
#include "menu/HubContext.h"
#include "menu/LabelOnBtn.h"

namespace {

constexpr float kTitleDepth = 100.0f;  // the title box's centre below the top edge
const char* const kFont = "LevelUp.fnt";

void playEffect(const char* file) { eng::AudioEngine::getInstance()->playEffect(file); }

GameController* controller() { return GameController::sharedInstance(); }

}  // namespace

GachaLayer* GachaLayer::create() { return eng::createWithInit<GachaLayer>(); }

bool GachaLayer::init() {
    if (!eng::Layer::init()) return false;
    selectView();
    return true;
}

void GachaLayer::onExit() {
    controller()->showAst(100, 1);
    eng::Layer::onExit();
}

// Removes the old view with its title, menu and buttons, so any pointer to them held by a caller
// is stale afterwards. Null when no layer could be created.
eng::Layer* GachaLayer::newView() {
    removeChildByTag(kTagView);
    eng::Layer* view = eng::Layer::create();
    if (view) addChild(view, 1, kTagView);
    return view;
}

// Finds the menu of the current view. With `create`, the first button added makes the menu and
// later ones share it; without, a view that has no menu is left as it is.
eng::Menu* GachaLayer::viewMenu(bool create) {
    eng::Node* view = getChildByTag(kTagView);
    if (!view) return nullptr;
    auto* menu = dynamic_cast<eng::Menu*>(view->getChildByTag(kTagMenu));
    if (menu || !create) return menu;
    menu = eng::Menu::create();
    if (!menu) return nullptr;
    menu->setPosition(0, 0);
    view->addChild(menu, 1, kTagMenu);
    return menu;
}

void GachaLayer::addTitle(eng::Layer* view, const char* key) {
    const eng::Size size = getContentSize();
    eng::Sprite* box = eng::Sprite::create("Box_GachaTitleBox.png");
    if (!box) return;
    box->setPosition(0.5f * size.width, size.height - kTitleDepth);
    view->addChild(box, 1, kTagTitle);
    if (auto* label = eng::LabelBMFont::create(LocalizedString(key), kFont)) {
        const eng::Size boxSize = box->getContentSize();
        label->setPosition(boxSize.width / 2, boxSize.height / 2);
        box->addChild(label);
    }
}

// `tag` is what pressBtn() switches on, so it decides what the button does.
void GachaLayer::addButton(const char* picture, const char* key, float x, float y, int tag) {
    eng::Menu* menu = viewMenu(true);
    if (!menu) return;
    if (auto* button =
            LabelOnBtn::create(picture, LocalizedString(key), this, &GachaLayer::pressBtn)) {
        button->setPosition(x, y);
        menu->addChild(button, 1, tag);
    }
}

void GachaLayer::selectView() {
    eng::Layer* view = newView();
    if (!view) return;
    controller()->showAst(100, 0);
    addTitle(view, "GACHA_TITLE");
    const eng::Size size = getContentSize();
    addButton("Box_GachaBtn.png", "GACHA_GOLD_BTN", 0.5f * size.width, 0.65f * size.height,
              kBtnOpenDraw);
}

void GachaLayer::gachaView() {
    eng::Layer* view = newView();
    if (!view) return;
    addTitle(view, "GACHA_TITLE_GOLD");
    const eng::Size size = getContentSize();
    if (auto* magic = eng::Sprite::create("Icon_Magic_Big.png")) {
        magic->setPosition(0.5f * size.width, 0.64f * size.height);
        view->addChild(magic);
    }
    addButton("Box_GachaBtnHalf.png", "GACHA_GOLD_SINGLE", 0.75f * size.width, 0.4f * size.height,
              kBtnDraw);
    addButton("Box_Gacha_Back.png", "MENU_BACK", 0.25f * size.width, 0.4f * size.height, kBtnBack);
}

void GachaLayer::pressBtn(eng::Ref* item) {
    // Every view change removes the pressed button's view; the engine's menu keeps the item.
    controller()->showAst(0, 1);
    playEffect("System_BtnPush.wav");
    auto* node = dynamic_cast<eng::Node*>(item);
    if (!node) return;
    switch (node->getTag()) {
        case kBtnOpenDraw:
            gachaView();
            break;
        case kBtnDraw:
            // Locked while the alert is open, so that the draw cannot be started twice. Cancelling
            // unlocks through alertCancel(); confirming hands that duty to singleGacha().
            setControll(false);
            if (auto* view = dynamic_cast<eng::Layer*>(getChildByTag(kTagView))) {
                controller()->showAlert(eng::CallFunc::create(this, &GachaLayer::singleGacha),
                                        eng::CallFunc::create(this, &GachaLayer::alertCancel), view,
                                        LocalizedString("GACHA_ALERT_SINGLE_GOLD"), 0);
            }
            break;
        case kBtnBack:
            selectView();
            break;
        default:
            break;
    }
}

void GachaLayer::singleGacha() {
    auto* view = dynamic_cast<eng::Layer*>(getChildByTag(kTagView));
    // The jewels are checked only after the player confirms. When they fall short, the controls
    // stay locked until the second alert is closed.
    if (GameModel::getPPValue("Jewel") < kPrice) {
        if (view) {
            controller()->showAlert(eng::CallFunc::create(this, &GachaLayer::alertCancel), nullptr,
                                    view, LocalizedString("GACHA_ALERT_GOLD_SHORT"), 1);
        }
        return;
    }
    const int armId = getRandomArmId();
    ArmData* row = armId != 0 ? GameModel::getArmData(armId) : nullptr;
    // The missing cases are all settled before the action is opened, so these returns leave
    // nothing half written.
    if (!row || !GameModel::getArmMaster(armId)) {
        ENG_LOGE("GachaLayer: no weapon to draw (weapon %d has no %s); no jewels spent", armId,
                 armId == 0 ? "master table" : "ArmData and ArmMaster rows");
        setControll(true);
        return;
    }
    // The jewels and the weapon are one transaction, written before the effect: leaving the
    // game while it plays must not take the jewels without the weapon, and a draw that cannot
    // be saved takes nothing and shows nothing (the hub tells the player why).
    const bool isNew = row->getStock() == 0;
    PlayerAction draw("a gacha draw");
    row->setStock(row->getStock() + 1);
    GameModel::setArmData(row);
    GameModel::addPPValue("Jewel", -kPrice);
    if (RunTrace::instance().isRecording()) {
        GameModel::traceAfterCommit("gacha", {{"id", armId},
                                              {"stock", row->getStock()},
                                              {"new", isNew},
                                              {"jewel", GameModel::getPPValue("Jewel")}});
    }
    // The draw view is still in place here, so unlocking is enough to let the player try again.
    if (!draw.end()) {
        setControll(true);
        return;
    }

    playEffect("System_GachaStart.wav");
    // The effect's view has no menu and the hub is still locked, so nothing can be pressed until
    // singleGachaAfter() unlocks. The old `view` pointer is replaced because its layer has just
    // been removed.
    view = newView();
    if (view) {
        if (EffectLightMagic* effect = EffectLightMagic::create()) {
            const eng::Size win = eng::Director::getInstance()->getWinSize();
            effect->setPosition(0.5f * win.width, 0.5f * win.height);
            view->addChild(effect, 1, kTagTitle);
            // Set before the effect starts, since the callback is what leads on to the result. The
            // id and flag are captured by value because this method returns while the effect is
            // still playing.
            effect->setCallBack(
                eng::CallFunc::create([this, armId, isNew] { singleGachaAfter(armId, isNew); }));
            effect->effectInCenter();
        } else {
            // Without the effect the result is shown at once; the draw is already saved.
            singleGachaAfter(armId, isNew);
        }
    }
    // Shows the new jewel count as soon as the draw is saved, without waiting for the effect to
    // finish.
    if (HubContext* hub = runningHub()) hub->stateUpdate();
    controller()->trackEvent("DrewGacha", "DrewGacha", "DrewGacha");
}

// Adds the result to the view that played the effect instead of opening a new one. It changes no
// saved data; `isNew` has to be passed in because the stock no longer tells.
void GachaLayer::singleGachaAfter(int armId, bool isNew) {
    playEffect("System_GachaEnd.wav");
    auto* view = dynamic_cast<eng::Layer*>(getChildByTag(kTagView));
    if (!view) return;
    const eng::Size size = getContentSize();
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    ArmMaster* master = GameModel::getArmMaster(armId);
    const std::string name =
        master ? japaneseOrOtherText(master->getJaName(), master->getName()) : "";

    addTitle(view, "GACHA_TITLE_GOLD");
    if (eng::Sprite* box = eng::Sprite::create("Box_IconBox.png")) {
        const float boxHeight = box->getContentSize().height;
        // The frame's bottom edge lies on the middle of the screen. With a window 960 high and a
        // frame of 100, its centre is at 530, its top at 580 and the name's centre at 630.
        box->setPosition(0.5f * win.width, 0.5f * win.height + boxHeight / 2);
        view->addChild(box);
        char picture[32];
        // The longest int has 11 characters, so the name needs at most 25 bytes with its
        // terminator.
        snprintf(picture, sizeof picture, "Arm_Icon_%d.png", armId);
        if (eng::Sprite* arm = eng::Sprite::create(picture)) {
            arm->setPosition(box->getContentSize().width / 2, boxHeight / 2);
            box->addChild(arm);
        }
        if (auto* label = ScaleLabelBMFont::create(name, kFont, 0.8f * win.width, 1.0f)) {
            label->setPosition(0.5f * size.width, 0.5f * win.height + 1.5f * boxHeight);
            view->addChild(label);
        }
    }
    addButton("Box_Gacha_Back_Single.png", "MENU_BACK", 0.5f * size.width, 0.38f * size.height,
              kBtnBack);
    if (isNew) {
        if (auto* label =
                ScaleLabelBMFont::create("New!", "Yellow_Eisu.fnt", 0.8f * win.width, 0.6f)) {
            label->setPosition(0.5f * size.width, 0.45f * win.height);
            view->addChild(label);
        }
    }
    // Comes after the back button is added, so that its menu is enabled along with the hub.
    setControll(true);
}

void GachaLayer::setControll(bool enabled) {
    if (HubContext* hub = runningHub()) hub->setBtnEnebled(enabled);
    // Only the menu of the current view is reached, and none is created just to be switched. A
    // view opened later starts with a new menu, so this state does not carry over to it.
    if (eng::Menu* menu = viewMenu(false)) menu->setEnabled(enabled);
}

void GachaLayer::alertCancel() { setControll(true); }

// Keeps the random number apart from the choice: pickArmId() gives the same weapon for the same
// table and number.
int GachaLayer::getRandomArmId() {
    return pickArmId(GameModel::getArmMasterArray(), eng::platform::arc4random());
}

// Walks the table adding up each weapon's chance in percent until the sum reaches the draw. With
// chances 60, 30 and 10, u = 1605 gives a draw of 60.5: the first sum, 60, is too small, and the
// second, 90, picks the second weapon. Returns 0, which the caller takes as no weapon, for a null
// table or one without weapon rows.
int GachaLayer::pickArmId(eng::Array* masters, uint32_t u) {
    if (!masters) return 0;
    // The draw runs from 0.0 to 99.9 in steps of 0.1.
    const float r = static_cast<float>(static_cast<double>(u % 1000) / 10.0);
    float sum = 0;
    int last = 0;
    for (const auto& object : *masters) {
        auto* master = dynamic_cast<ArmMaster*>(object.get());
        if (!master) continue;
        sum = static_cast<float>(static_cast<double>(sum) + master->getgoldDrop());
        // A draw equal to the sum belongs to this weapon: in the example above, 60.0 still picks
        // the first.
        if (r <= sum) return master->getId();
        last = master->getId();
    }
    // Reached when the chances add up to less than the draw: with 50 and 30, a draw of 95.0 passes
    // both and gives the second weapon. The player therefore still gets a weapon from a table that
    // falls short of 100.
    if (last != 0)
        ENG_LOGW(
            "GachaLayer: the weapons' gacha chances add up to %.1f, short of the draw %.1f; "
            "giving the last weapon (%d)",
            static_cast<double>(sum), static_cast<double>(r), last);
    return last;
}
