#include "menu/ArmLayer.h"

#include <algorithm>
#include <cmath>

#include "app/GameController.h"
#include "data/GameModel.h"
#include "data/LocalizedString.h"
#include "engine/actions/CallFunc.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/ui/Menu.h"
#include "menu/ArmDiscriptionBox.h"
#include "menu/ArmEquipBtn.h"
#include "menu/ArmIconMenuBtn.h"
#include "menu/ArmPriceBtn.h"
#include "menu/HubContext.h"
#include "menu/MenuEx.h"
#include "menu/ScrollViewEx.h"
#include "menu/TutorialLayer.h"

namespace {

constexpr int kGridColumns = 4;
constexpr float kIconGap = 10.0f;
constexpr float kGridLeft = 25.0f;
// The action buttons' centres, as parts of the window width.
constexpr float kLevelUpX = 0.17f;
constexpr float kCompositeX = 0.5f;
constexpr float kEquipX = 0.83f;

void playEffect(const char* file) { eng::AudioEngine::getInstance()->playEffect(file); }

void stateUpdate() {
    if (HubContext* menuScene = runningHub()) menuScene->stateUpdate();
}

// Collects the rows with a non-zero stock, in the order of the data array. Entries that are not
// ArmData are dropped here, which buildGrid relies on when it casts.
eng::Array* ownedWeapons() {
    eng::Array* owned = eng::Array::create();
    for (const auto& object : *GameModel::getArmDataArray()) {
        auto* row = dynamic_cast<ArmData*>(object.get());
        if (row && row->getStock() != 0) owned->addObject(row);
    }
    return owned;
}

void enable(eng::Node* node, bool enabled) {
    if (auto* menu = dynamic_cast<eng::Menu*>(node)) menu->setEnabled(enabled);
}

}  // namespace

// Compares the shown level with the cap. With no combine, a saved level of 19 gives 20 >= 20 and
// is capped; after one combine the cap is 30, reached at a saved level of 29. The row must not be
// null.
bool ArmLayer::atLevelCap(const ArmData* row) {
    return row->getLevel() + 1 >= row->getComposite() * 10 + 20;
}

ArmLayer* ArmLayer::create() { return eng::createWithInit<ArmLayer>(); }

void ArmLayer::onEnterTransitionDidFinish() {
    eng::Layer::onEnterTransitionDidFinish();
    selectedId_ = static_cast<int>(GameModel::getPPValue("Arm"));
    contentOffset_ = 0;
    refresh();
    // A player who left the screen between the tutorial's steps is picked up at the step the
    // saved "Tutorial" names; nothing given in an earlier step is given again. A step is only
    // demanded when the data allows it: a combine step whose spare copy is gone (the combine
    // was made, or the copy went elsewhere) is completed instead, so no saved value can leave
    // the screen waiting for a press that is refused.
    const int64_t tutorial = GameModel::getSPValue("Tutorial");
    if (tutorial == 5) {
        tutorialAlert("TUTORIAL_ARM", &ArmLayer::tutorialOne, true);
    } else if (tutorial == 6) {
        if (tutorialCombinePossible()) {
            tutorialAlert("TUTORIAL_ARM_COMPOSITE", &ArmLayer::tutorialTwo, true);
        } else {
            ENG_LOGI(
                "ArmLayer: the tutorial's weapon has no spare copy to combine; the step is "
                "taken as done");
            if (finishTutorial()) tutorialThree();
        }
    }
}

bool ArmLayer::tutorialCombinePossible() {
    ArmData* row = GameModel::getArmData(kTutorialArmId);
    return row && row->getStock() >= 2 && GameModel::getArmMaster(kTutorialArmId);
}

bool ArmLayer::finishTutorial() {
    PlayerAction finish("the end of the tutorial and its jewels");
    GameModel::setSPValue("Tutorial", 7);
    GameModel::addPPValue("Jewel", kTutorialJewels);
    return finish.end();
}

void ArmLayer::refresh() {
    auto* view = dynamic_cast<ScrollViewEx*>(getChildByTag(kTagScrollView));
    // The offset lives in the scroll view, so it has to be read before removeAllChildren() drops
    // that view. After an alert has emptied the screen there is no view to read, and the grid
    // opens at its top.
    if (view) contentOffset_ = view->getContentOffset().y;
    removeAllChildren();
    buildGrid(view != nullptr);
    if (auto* box = ArmDiscriptionBox::create(selectedId_)) {
        const eng::Size win = eng::Director::getInstance()->getWinSize();
        box->setPosition(win.width / 2, 150 + box->getContentSize().height / 2);
        addChild(box, 1, kTagDiscriptionBox);
    }
    buildActionMenu();
}

void ArmLayer::buildGrid(bool restoreOffset) {
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    eng::Array* owned = ownedWeapons();
    const int n = static_cast<int>(owned->count());
    float h = 0;
    // This sprite is made just to measure a row: the content height must be known before the first
    // icon is placed, since icons are laid out downwards from the content's top.
    if (auto* box = eng::Sprite::create("Box_IconBox.png")) h = box->getContentSize().height;

    ScrollViewEx* view = ScrollViewEx::create();
    if (!view) return;
    view->setDirection(eng::ScrollView::Direction::Vertical);
    view->setBounceable(true);
    view->setAnchorPoint(eng::Vec2(0, 0));
    view->setPosition(0, kGridY);
    // The integer division plus one keeps room for a part-filled row: 5 weapons give 5 / 4 + 1 = 2
    // rows, and an empty list still gives one.
    const eng::Size content(win.width, h * static_cast<float>(n / kGridColumns + 1));
    const eng::Size viewSize(win.width, win.height - kGridY - kGridTopMargin);
    view->setViewSize(viewSize);
    view->setContentSize(content);
    if (restoreOffset) {
        view->setContentOffset(eng::Vec2(0, contentOffset_));
        contentOffset_ = 0;
    } else {
        // Lines up the content's top with the view's top, as y grows upwards. A view 500 high over
        // content 800 high gets the offset -300.
        view->setContentOffset(eng::Vec2(0, viewSize.height - content.height));
    }
    addChild(view, 1, kTagScrollView);

    MenuEx* menu = MenuEx::create();
    if (!menu) return;
    menu->setPosition(0, 0);
    int i = 0;
    for (const auto& object : *owned) {
        auto* row = static_cast<ArmData*>(object.get());
        ArmIconMenuBtn* icon = ArmIconMenuBtn::create(this, &ArmLayer::pressIconBtn, row->getId());
        // Skipping without advancing i lets the next icon take this cell, so the grid has no hole.
        if (!icon) continue;
        const float w = icon->getContentSize().width;
        const float b = icon->getContentSize().height;
        // Icon 5 lands in column 5 % 4 = 1 and row 5 / 4 = 1, so its centre is one and a half icon
        // heights below the content's top.
        icon->setPosition((w + kIconGap) * static_cast<float>(i % kGridColumns) + w / 2 + kGridLeft,
                          content.height - static_cast<float>(i / kGridColumns) * b - b / 2);
        menu->addChild(icon, 1, kTagIcon);
        ++i;
    }
    const eng::Vec2 at = view->getPosition();
    // This rectangle repeats the scroll view's position and view size; change them together.
    menu->setViewRect(eng::Rect(at.x, at.y, win.width, win.height - kGridY - kGridTopMargin));
    view->addChild(menu, 1, kTagGridMenu);
    // setControll() finds the grid's menu through the view's getMenu(), so without this call the
    // icons could not be locked.
    view->setMenu(menu);
}

// Fills the row of action buttons for the selected weapon. The menu is attached before the rows
// are checked, so a weapon with missing data still gets its equip button, which handles a missing
// master itself. Prices are worked out from the current level and combine count, which is why
// every change must be followed by a rebuild.
void ArmLayer::buildActionMenu() {
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    eng::Menu* menu = eng::Menu::create();
    if (!menu) return;
    menu->setPosition(0, 0);
    addChild(menu, 1, kTagActionMenu);
    ArmData* row = GameModel::getArmData(selectedId_);
    ArmMaster* master = GameModel::getArmMaster(selectedId_);
    if (!row || !master) {
        ENG_LOGW("ArmLayer: weapon %d has no %s row; it cannot be levelled or combined",
                 selectedId_, row ? "ArmMaster" : "ArmData");
    }
    const int64_t gold = GameModel::getPPValue("Gold");
    auto* controller = GameController::sharedInstance();
    if (row && master) {
        const int levelUpPrice = static_cast<int>(
            controller->armNextLevelGold(row->getLevel(), master->getDefaultGold()));
        if (ArmPriceBtn* levelUp = createPriceBtn(kTagLevelUpBtn, levelUpPrice)) {
            if (gold < levelUpPrice) levelUp->setEnabled(false);
            // The level cap is applied here, on the button; pressLevelUpBtn itself compares just
            // the gold.
            if (atLevelCap(row)) levelUp->setMax();
            menu->addChild(levelUp, 0, kTagLevelUpBtn);
        }
        const int compositePrice = static_cast<int>(
            controller->armCompositeGold(row->getComposite(), master->getDefaultGold()));
        if (ArmPriceBtn* composite = createPriceBtn(kTagCompositeBtn, compositePrice)) {
            // Combining uses up one copy and must leave one, so it takes a stock of at least 2 as
            // well as the gold.
            if (gold < compositePrice || row->getStock() <= 1) composite->setEnabled(false);
            menu->addChild(composite, 0, kTagCompositeBtn);
        }
    }
    if (ArmEquipBtn* equip = ArmEquipBtn::create(this, &ArmLayer::pressEquipBtn, selectedId_)) {
        equip->setPosition(win.width * kEquipX, kActionY + equip->getContentSize().height / 2);
        menu->addChild(equip, 0, kTagEquipBtn);
    }
}

// The tag selects handler, position and title together; a tag other than kTagLevelUpBtn yields the
// combine button. The caller still has to add the button to a menu, and null means it could not be
// made.
ArmPriceBtn* ArmLayer::createPriceBtn(int tag, int price) {
    const bool levelUp = tag == kTagLevelUpBtn;
    ArmPriceBtn* button = levelUp ? ArmPriceBtn::create(this, &ArmLayer::pressLevelUpBtn)
                                  : ArmPriceBtn::create(this, &ArmLayer::pressCompositeBtn);
    if (!button) return nullptr;
    const float width = eng::Director::getInstance()->getWinSize().width;
    button->setPosition(width * (levelUp ? kLevelUpX : kCompositeX),
                        kActionY + button->getContentSize().height / 2);
    button->setPrice(price);
    // The level-up title is the same word in every language.
    button->setTitle(levelUp ? "LevelUp" : LocalizedString("ARM_COMPOSITE"));
    return button;
}

void ArmLayer::setControll(bool enabled) {
    if (HubContext* menuScene = runningHub()) menuScene->setBtnEnebled(enabled);
    if (auto* view = dynamic_cast<ScrollViewEx*>(getChildByTag(kTagScrollView)))
        enable(view->getMenu(), enabled);
    enable(getChildByTag(kTagActionMenu), enabled);
}

void ArmLayer::alertCancel() {
    // Rebuilding comes first because the alert removed the menus; enabling then reaches the new
    // ones as well as the hub's tabs.
    refresh();
    setControll(true);
}

void ArmLayer::pressIconBtn(eng::Ref* item) {
    // Keeps the layer alive until the handler returns, as members are still used after the calls
    // below. The other press handlers do the same.
    eng::RefPtr<ArmLayer> keep(this);
    playEffect("System_BtnPush.wav");
    auto* icon = dynamic_cast<ArmIconMenuBtn*>(item);
    if (!icon) return;
    // The id is taken before refresh(), which removes the pressed icon along with the grid.
    selectedId_ = icon->getarmId();
    refresh();
}

void ArmLayer::pressLevelUpBtn(eng::Ref* item) {
    eng::RefPtr<ArmLayer> keep(this);
    playEffect("System_Alert.wav");
    auto* button = dynamic_cast<ArmPriceBtn*>(item);
    ArmData* row = GameModel::getArmData(selectedId_);
    if (!button || !row) return;
    const int price = button->getprice();
    if (GameModel::getPPValue("Gold") < price) return;
    const bool tutorial = GameModel::getSPValue("Tutorial") == 5;
    // The level, its price and, in the tutorial, the spare copy for the combine step and the
    // step's advance are one write: a kill or a full disk never gives any of them alone, so
    // leaving before this press and coming back never gives anything twice.
    bool saved = false;
    {
        PlayerAction levelUp(tutorial ? "the tutorial's free level-up" : "a weapon level-up");
        // The tutorial's free press never passes the cap of a weapon that has reached it.
        if (!tutorial || !atLevelCap(row)) {
            row->setLevel(row->getLevel() + 1);
            GameModel::setArmData(row);
        }
        GameModel::addPPValue("Gold", -price);
        if (tutorial) {
            if (ArmData* tutorialArm = GameModel::getArmData(kTutorialArmId)) {
                tutorialArm->setStock(tutorialArm->getStock() + 1);
                GameModel::setArmData(tutorialArm);
            }
            GameModel::setSPValue("Tutorial", 6);
        }
        saved = levelUp.end();
    }
    stateUpdate();
    refresh();
    if (!tutorial) return;
    // Unsaved, the step waits for the next visit; the screen is the player's meanwhile.
    if (!saved) return alertCancel();
    tutorialAlert("TUTORIAL_ARM_COMPOSITE", &ArmLayer::tutorialTwo, false);
}

void ArmLayer::pressCompositeBtn(eng::Ref* item) {
    eng::RefPtr<ArmLayer> keep(this);
    playEffect("System_Alert.wav");
    auto* button = dynamic_cast<ArmPriceBtn*>(item);
    ArmData* row = GameModel::getArmData(selectedId_);
    if (!button || !row) return;
    if (GameModel::getPPValue("Gold") < button->getprice()) return;
    const bool tutorial = GameModel::getSPValue("Tutorial") == 6;
    if (row->getStock() < 2) {
        // Combining the last copy would lose the weapon itself.
        ENG_LOGW("ArmLayer: weapon %d has no spare copy to combine; nothing changes", selectedId_);
        if (!tutorial) return;
        // The tutorial's step cannot be made: it is taken as done rather than demanded again.
        refresh();
        if (finishTutorial()) {
            tutorialThree();
        } else {
            alertCancel();
        }
        return;
    }
    // The combine, its price and, in the tutorial, the end of it with its jewels are one write.
    bool saved = false;
    {
        PlayerAction combine(tutorial ? "the tutorial's free combine" : "a weapon combine");
        row->setComposite(row->getComposite() + 1);
        row->setStock(row->getStock() - 1);
        GameModel::setArmData(row);
        GameModel::addPPValue("Gold", -button->getprice());
        if (tutorial) finishTutorial();
        saved = combine.end();
    }
    stateUpdate();
    refresh();
    if (!tutorial) return;
    if (!saved) return alertCancel();
    tutorialThree();
}

void ArmLayer::pressEquipBtn(eng::Ref* item) {
    eng::RefPtr<ArmLayer> keep(this);
    playEffect("System_Alert.wav");
    auto* button = dynamic_cast<ArmEquipBtn*>(item);
    if (!button || !button->getisEquip()) return;
    {
        PlayerAction equip("equipping a weapon");
        GameModel::setPPValue("Arm", button->getarmId());
    }
    selectedId_ = static_cast<int>(GameModel::getPPValue("Arm"));
    refresh();
}

// With the children gone, the lock below acts on the hub's tabs alone. They stay locked through
// the following step, until alertCancel() enables them after the last alert.
void ArmLayer::tutorialAlert(const char* key, void (ArmLayer::*next)(), bool withSound) {
    removeAllChildren();
    setControll(false);
    // After a press the button's own sound has just played.
    if (withSound) playEffect("System_Alert.wav");
    GameController::sharedInstance()->showAlert(eng::CallFunc::create(this, next), nullptr, this,
                                                LocalizedString(key), 1);
}

void ArmLayer::tutorialFreeButton(int tag, float arrowX) {
    // The tutorial's gift of a spare copy went to its own weapon: act on that one.
    if (GameModel::getArmData(kTutorialArmId)) selectedId_ = kTutorialArmId;
    refresh();
    const float width = getContentSize().width;
    if (TutorialLayer* tutorial = TutorialLayer::create()) {
        tutorial->addArrow(eng::Vec2(arrowX * width, tutorialArrowY()), kDirectionDown);
        addChild(tutorial, 1, kTagTutorial);
    }
    setControll(false);
    eng::Node* actions = getChildByTag(kTagActionMenu);
    eng::Node* normal = actions ? actions->getChildByTag(tag) : nullptr;
    if (!normal) {
        // The weapon cannot be levelled or combined (its rows are missing): the screen is given
        // back rather than locked under an arrow with nothing to press.
        ENG_LOGW("ArmLayer: the tutorial's button cannot be shown; the screen is given back");
        removeChildByTag(kTagTutorial);
        alertCancel();
        return;
    }
    actions->removeChild(normal, true);
    eng::Menu* menu = eng::Menu::create();
    ArmPriceBtn* free = createPriceBtn(tag, kFreePrice);
    if (!menu || !free) return;
    menu->setPosition(0, 0);
    addChild(menu, 1, kTagTutorialMenu);
    menu->addChild(free, 0, tag);
}

// The arrow stands just above the buttons, and the description box steps up above the arrow
// (and its bob) for the tutorial's steps, so the arrow covers none of the weapon's texts.
float ArmLayer::tutorialArrowY() {
    float half = 0;
    if (eng::Sprite* arrow = eng::Sprite::create(TutorialLayer::kArrowPicture))
        half = 0.5f * arrow->getContentSize().height * TutorialLayer::kArrowScale;
    float buttonsTop = kActionY;
    if (eng::Node* actions = getChildByTag(kTagActionMenu)) {
        for (const auto& button : actions->getChildren()) {
            buttonsTop = std::max(buttonsTop,
                                  button->getPositionY() + 0.5f * button->getContentSize().height *
                                                               std::abs(button->getScaleY()));
        }
    }
    const float arrowY = buttonsTop + kTutorialArrowGap + half;
    if (eng::Node* box = getChildByTag(kTagDiscriptionBox)) {
        const float boxBottom = arrowY + half + TutorialLayer::kArrowBob + kTutorialArrowGap;
        box->setPositionY(boxBottom +
                          0.5f * box->getContentSize().height * std::abs(box->getScaleY()));
    }
    return arrowY;
}

void ArmLayer::tutorialOne() { tutorialFreeButton(kTagLevelUpBtn, 0.2f); }

void ArmLayer::tutorialTwo() { tutorialFreeButton(kTagCompositeBtn, 0.5f); }

void ArmLayer::tutorialThree() {
    GameController::sharedInstance()->trackEvent("TutorialEnd", "TutorialEnd", "TutorialEnd");
    // The jewels came with the step's own write (finishTutorial).
    tutorialAlert("TUTORIAL_END", &ArmLayer::alertCancel, false);
    stateUpdate();
}
