/*
 * Builds the stage start tab and carries a press of its start button through to a spent heart or
 * an alert. The menu is built first and the labels after it, since their places are measured from
 * the icons. A press switches the controls off, checks that a run can be made and then looks at
 * the hearts: one is spent through the pressed button, or a chain of alerts offers a refill. The
 * alert paths end in alertCancel, which hands the controls back. Menus and buttons are found again
 * by tag, not kept in fields.
 */
#include "menu/StartLayer.h"

#include <string>

#include "app/AssetCheck.h"
#include "app/GameController.h"
#include "battle/RunCheck.h"
#include "battle/ScaleLabelBMFont.h"
#include "data/CsvReader.h"
#include "data/GameModel.h"
#include "data/LanguageCode.h"
#include "data/LocalizedString.h"
#include "engine/actions/CallFunc.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Platform.h"
#include "engine/base/String.h"
#include "engine/render/LabelBMFont.h"
#include "engine/ui/Menu.h"
#include "menu/ArmIconMenuBtn.h"
#include "menu/CharaIconBtn.h"
#include "menu/HubContext.h"
#include "menu/StartBtn.h"
#include "menu/TutorialLayer.h"

namespace {

constexpr float kIconDepth = 150.0f;  // the icons' centres below the top edge

void playEffect(const char* file) { eng::AudioEngine::getInstance()->playEffect(file); }

// Null when the running scene is not a hub, so callers test the result before using it.
HubContext* hub() {
    return dynamic_cast<HubContext*>(GameController::sharedInstance()->getRunningScene());
}

std::string textOrEmpty(const eng::String* text) { return text ? text->str() : std::string(); }

std::string companionName(int id) {
    CharacterMaster* master = GameModel::getCharacterMaster(id);
    if (!master) return "";
    return japaneseOrOtherText(master->getJaName(), master->getName());
}

// An id without a master gives an empty name instead of failing, as for companions.
std::string weaponName(int id) {
    ArmMaster* master = GameModel::getArmMaster(id);
    if (!master) return "";
    return japaneseOrOtherText(master->getJaName(), master->getName());
}

// A random tip from the master file on Japanese devices, the fixed line elsewhere.
std::string tipText() {
    if (!isJapaneseLanguage()) return StartLayer::kDefaultTip;
    eng::Array* rows = CsvReader::createArrayFromCsv("Tips.csv");
    if (!rows || rows->empty()) return "";
    // The empty check above also keeps this remainder from dividing by zero. With 3 rows a random
    // 7 picks row 1.
    auto* row = rows->objectAt<eng::Array>(eng::platform::arc4random() % rows->count());
    if (!row || row->empty()) return "";
    return textOrEmpty(row->objectAt<eng::String>(0));
}

// Skips a label that could not be created, so one missing text does not stop the rest. The labels
// share a single tag, which therefore cannot tell them apart.
void addLabel(eng::Node* parent, eng::Node* label, float x, float y) {
    if (!label) return;
    label->setPosition(x, y);
    parent->addChild(label, 1, StartLayer::kTagLabel);
}

}  // namespace

StartLayer* StartLayer::create() { return eng::createWithInit<StartLayer>(); }

bool StartLayer::init() {
    if (!eng::Layer::init()) return false;
    buildMenu();
    addLabels();
    return true;
}

void StartLayer::buildMenu() {
    const eng::Size size = getContentSize();
    eng::Menu* menu = eng::Menu::create();
    if (!menu) return;
    // With the menu at the origin, the items' positions are the layer's own coordinates.
    menu->setPosition(0, 0);
    addChild(menu, 1, kTagMenu);
    const float iconY = size.height - kIconDepth;
    if (auto* friendIcon = CharaIconBtn::create(
            this, &StartLayer::pressBtn, static_cast<int>(GameModel::getPPValue("Friend")))) {
        friendIcon->setPosition(0.7f * size.width, iconY);
        friendIcon->setScale(kIconScale);
        menu->addChild(friendIcon, 0, kTagCharaIcon);
    }
    if (auto* armIcon = ArmIconMenuBtn::create(this, &StartLayer::pressBtn,
                                               static_cast<int>(GameModel::getPPValue("Arm")))) {
        armIcon->setPosition(0.3f * size.width, iconY);
        armIcon->setScale(kIconScale);
        menu->addChild(armIcon, 0, kTagArmIcon);
    }
    // Must follow addChild above: the start button's menu is looked up by its tag.
    installStartBtn();
}

void StartLayer::addLabels() {
    const eng::Size size = getContentSize();
    const float iconY = size.height - kIconDepth;
    // Both icons are icon boxes of one size; the captions sit above them, the names below.
    eng::Node* menu = getChildByTag(kTagMenu);
    // Either icon will do for measuring, so the companion's stands in when the weapon's could not
    // be created.
    eng::Node* icon = menu ? menu->getChildByTag(kTagArmIcon) : nullptr;
    if (!icon && menu) icon = menu->getChildByTag(kTagCharaIcon);
    const eng::Size iconSize = icon ? icon->getContentSize() : eng::Size();
    // Half the drawn icon is 0.5 of its scaled height, so 0.6 and 0.64 put the texts' centres just
    // outside its edges. For a picture 100 high, drawn 170 high, the edges lie 85 from the centre,
    // the caption 102 above it and the name 108.8 below.
    const float captionY = iconY + 0.6f * iconSize.height * kIconScale;
    const float nameY = iconY - 0.64f * iconSize.height * kIconScale;

    addLabel(this, eng::LabelBMFont::create(LocalizedString("GAME_FRIEND"), "LevelUp.fnt"),
             0.7f * size.width, captionY);
    addLabel(this, eng::LabelBMFont::create(LocalizedString("GAME_ARM"), "LevelUp.fnt"),
             0.3f * size.width, captionY);
    addLabel(
        this,
        ScaleLabelBMFont::create(companionName(static_cast<int>(GameModel::getPPValue("Friend"))),
                                 "LevelUp.fnt", iconSize.width, 0.9f),
        0.7f * size.width, nameY);
    addLabel(this,
             ScaleLabelBMFont::create(weaponName(static_cast<int>(GameModel::getPPValue("Arm"))),
                                      "LevelUp.fnt", iconSize.width, 0.9f),
             0.3f * size.width, nameY);
    addLabel(this, ScaleLabelBMFont::create(tipText(), "LevelUp.fnt", 0.9f * size.width, 1),
             size.width / 2, 0.54f * size.height);
}

void StartLayer::installStartBtn() {
    eng::Node* menu = getChildByTag(kTagMenu);
    if (!menu) return;
    // The old button goes first, so that the menu never holds two under this tag. The tutorial's
    // button has the same tag but sits in another menu and is untouched.
    menu->removeChildByTag(kTagStartBtn);
    if (auto* button = StartBtn::create(this, &StartLayer::pressStartBtn)) {
        button->setPosition(getContentSize().width / 2, kStartBtnY);
        menu->addChild(button, 1, kTagStartBtn);
    }
}

void StartLayer::onEnterTransitionDidFinish() {
    eng::Layer::onEnterTransitionDidFinish();
    auto* controller = GameController::sharedInstance();
    // The damaged files found at start, once, in one alert; nothing under it takes a tap
    // until it is answered, then the screen's controls are as they were.
    auto showStartReport = [this, controller] {
        const std::string report = AssetCheck::takeStartReport();
        if (report.empty()) return;
        auto* tutorialMenu = dynamic_cast<eng::Menu*>(getChildByTag(kTagTutorialMenu));
        // Remembered before the alert opens: under the tutorial's veil the tab's menu and the
        // hub's tabs were already off, and answering the report must leave them off.
        const bool underVeil = tutorialMenu != nullptr;
        setControll(false);
        if (tutorialMenu) tutorialMenu->setEnabled(false);
        controller->showAlert(
            eng::CallFunc::create([this, underVeil] {
                if (!underVeil) setControll(true);
                // Looked up again when the alert is answered, so the callback holds no pointer to
                // a menu that may be gone by then.
                if (auto* menu = dynamic_cast<eng::Menu*>(getChildByTag(kTagTutorialMenu)))
                    menu->setEnabled(true);
            }),
            nullptr, this, report, 1);
    };
    if (GameModel::getSPValue("Tutorial") != 0) {
        controller->showAst(180, 0);
        showStartReport();
        return;
    }
    // A brand-new player: everything under a veil but one start button, pointed at.
    controller->trackEvent("TutorialStart", "TutorialStart", "TutorialStart");
    const eng::Size size = getContentSize();
    if (TutorialLayer* tutorial = TutorialLayer::create()) {
        tutorial->addDarkLayer();
        tutorial->addArrow(eng::Vec2(size.width / 2, kTutorialArrowY), kDirectionDown);
        addChild(tutorial, 1, kTagTutorial);
    }
    // Reaches the tab's own menu and the hub's tabs only. The tutorial's button gets a separate
    // menu below, which stays pressable.
    setControll(false);
    if (eng::Menu* menu = eng::Menu::create()) {
        menu->setPosition(0, 0);
        addChild(menu, 1, kTagTutorialMenu);
        if (auto* button = StartBtn::create(this, &StartLayer::pressStartBtn)) {
            button->setPosition(size.width / 2, kStartBtnY);
            menu->addChild(button, 1, kTagStartBtn);
        }
    }
    {
        // The inner block ends this object's life before the report alert is raised. The value is
        // 0 here, so adding 1 sends the next entry down the ordinary branch above.
        PlayerAction step("the tutorial's first step");
        GameModel::addSPValue("Tutorial", 1);
    }
    showStartReport();
}

void StartLayer::onExit() {
    GameController::sharedInstance()->showAst(100, 1);
    eng::Layer::onExit();
}

// The tutorial's menu is not covered, so callers that need it switched do that themselves.
void StartLayer::setControll(bool enabled) {
    if (auto* menu = dynamic_cast<eng::Menu*>(getChildByTag(kTagMenu))) menu->setEnabled(enabled);
    if (HubContext* menuScene = hub()) menuScene->setBtnEnebled(enabled);
}

void StartLayer::pressBtn(eng::Ref* item) {
    // Opening another tab removes this layer; keep it until the handler is done.
    eng::RefPtr<StartLayer> keep(this);
    playEffect("System_BtnPush.wav");
    auto* node = dynamic_cast<eng::Node*>(item);
    HubContext* menuScene = hub();
    if (!node || !menuScene) return;
    if (node->getTag() == kTagArmIcon) menuScene->swithLayer(kLayerStateArm);
    if (node->getTag() == kTagCharaIcon) menuScene->swithLayer(kLayerStateCharacter);
}

void StartLayer::pressStartBtn(eng::Ref* item) {
    playEffect("System_BtnPush.wav");
    setControll(false);
    // The tutorial's start button is outside the tab's menu: one press must not spend twice.
    if (auto* tutorialMenu = dynamic_cast<eng::Menu*>(getChildByTag(kTagTutorialMenu))) {
        tutorialMenu->setEnabled(false);
    }
    // A run whose hero, weapon or boss cannot be made would stick after the heart is spent:
    // refuse it first, say why, and give the hub back.
    if (const auto problems = RunCheck::runProblems(); !problems.empty()) {
        // The return comes before any heart is touched, so a refused run costs nothing. Type 1
        // shows a lone OK button, which leads to alertCancel.
        GameController::sharedInstance()->showAlert(
            eng::CallFunc::create(this, &StartLayer::alertCancel), nullptr, this,
            AssetCheck::alertText(LocalizedString("RUN_CANNOT_START"), problems), 1);
        return;
    }
    // The spend goes through the button that was pressed, the tab's or the tutorial's, so that its
    // own hearts show it. The controls stay off, as a run is starting.
    if (GameModel::getPPValue("Heart") != 0) {
        if (auto* button = dynamic_cast<StartBtn*>(item)) button->consumHeart();
        return;
    }
    auto* controller = GameController::sharedInstance();
    controller->showAst(100, 1);
    // Type 0 shows both buttons: OK goes on to recoverHeart, CANCEL gives the controls back.
    controller->showAlert(eng::CallFunc::create(this, &StartLayer::recoverHeart),
                          eng::CallFunc::create(this, &StartLayer::alertCancel), this,
                          LocalizedString("STAGE_SHORT_HEART"), 0);
}

void StartLayer::recoverHeart() {
    auto* controller = GameController::sharedInstance();
    // Checked before anything is written, so without a jewel the stored hearts and the wait stay
    // as they are.
    if (GameModel::getPPValue("Jewel") == 0) {
        controller->showAlert(eng::CallFunc::create(this, &StartLayer::alertCancel), nullptr, this,
                              LocalizedString("STAGE_SHORT_JEWEL"), 1);
        return;
    }
    playEffect("System_Alert.wav");
    PlayerAction refill("the refill of hearts");
    // Both heart values must change together, because the hearts are recomputed from this time.
    // With 1500 seconds left to wait, two whole waits of 600 remain, and the next count would give
    // 4 - 2 = 2 hearts despite the refill.
    GameModel::setSPValue("RecoverTime", 0);
    GameModel::setPPValue("Heart", StartBtn::kMaxHeart);
    GameModel::addPPValue("Jewel", -1);
    if (!refill.end()) {
        // Nothing was stored: the hearts are as they were (the hub tells the player why).
        alertCancel();
        return;
    }
    if (HubContext* menuScene = hub()) menuScene->stateUpdate();
    // The old menu must go before the new one is built, since installStartBtn finds its menu by
    // tag. The new start button then shows the refilled hearts; the labels are not part of the
    // menu and stay.
    removeChildByTag(kTagMenu);
    buildMenu();
    // The rebuilt menu was not there when the press switched the controls off, so this is repeated
    // to keep it quiet under the alert.
    setControll(false);
    controller->showAlert(eng::CallFunc::create(this, &StartLayer::alertCancel), nullptr, this,
                          LocalizedString("STAGE_RECOVER_HEART"), 1);
}

// The common way out of the alerts a press can raise, also called directly when the refill was not
// stored. It undoes both switches made by pressStartBtn, the tutorial's menu included when there
// is one.
void StartLayer::alertCancel() {
    GameController::sharedInstance()->showAst(180, 0);
    setControll(true);
    if (auto* tutorialMenu = dynamic_cast<eng::Menu*>(getChildByTag(kTagTutorialMenu))) {
        tutorialMenu->setEnabled(true);
    }
}
