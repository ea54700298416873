/*
 * Lets the player browse, unlock, level up and equip companions. The selected id is the only state
 * the layer keeps between presses; everything else is read from GameModel each time refresh()
 * rebuilds the children. A press handler therefore changes the saved data or the selection first
 * and calls refresh() last. Handlers that spend jewels also update the hub, once the write has
 * ended. The buttons carry the prices, and the handlers check them again against the saved jewels.
 */
#include "menu/CharacterLayer.h"

#include "app/GameController.h"
#include "app/RunTrace.h"
#include "data/GameModel.h"
#include "data/LocalizedString.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/ui/Menu.h"
#include "menu/CharaDiscriptionBox.h"
#include "menu/CharaEquipBtn.h"
#include "menu/CharaIconBtn.h"
#include "menu/CharaPriceBtn.h"
#include "menu/HubContext.h"

namespace {

constexpr float kGridTop = 70.0f;  // below the player state box
constexpr float kGridLeft = 25.0f;
// Used between columns only; the rows of the grid follow each other without a gap.
constexpr float kGridGap = 10.0f;
constexpr int kGridColumns = 4;
// This and kButtonBottom are bottom edges, so half the height of the box or button is added to get
// its centre.
constexpr float kBoxBottom = 150.0f;
constexpr float kButtonBottom = 100.0f;
const char* const kJewelIcon = "Icon_Jewel.png";

void playEffect(const char* file) { eng::AudioEngine::getInstance()->playEffect(file); }

int64_t jewels() { return GameModel::getPPValue("Jewel"); }

// Call this after the changes are written: level, unlock state and jewels are read back here, so
// an earlier call would record the old values.
void traceCompanion(const char* action, int id) {
    if (!RunTrace::instance().isRecording()) return;  // the fields are read from the database
    CharacterData* row = GameModel::getCharacterData(id);
    GameModel::traceAfterCommit("companion", {{"action", action},
                                              {"id", id},
                                              {"level", row ? row->getLevel() : 0},
                                              {"unlock", row ? row->getUnlock() : 0},
                                              {"jewel", jewels()}});
}

// The menu sits at the layer's origin, so its buttons can be placed in the layer's own
// coordinates.
eng::Menu* addMenu(eng::Layer* layer, int tag) {
    eng::Menu* menu = eng::Menu::create();
    if (!menu) return nullptr;
    menu->setPosition(0, 0);
    layer->addChild(menu, 1, tag);
    return menu;
}

void updateHub() {
    if (HubContext* hub = runningHub()) hub->stateUpdate();
}

}  // namespace

CharacterLayer* CharacterLayer::create() { return eng::createWithInit<CharacterLayer>(); }

bool CharacterLayer::init() {
    if (!eng::Layer::init()) return false;
    selectedId_ = initialSelection();
    refresh();
    return true;
}

int CharacterLayer::initialSelection() {
    const int friendId = static_cast<int>(GameModel::getPPValue("Friend"));
    // Both rows are required because the description box stays empty without either of them.
    if (GameModel::getCharacterData(friendId) && GameModel::getCharacterMaster(friendId))
        return friendId;
    eng::Array* rows = GameModel::getCharacterDataArray();
    auto* first = rows && !rows->empty() ? rows->objectAt<CharacterData>(0) : nullptr;
    const int fallback = first ? first->getId() : 0;
    ENG_LOGW("CharacterLayer: \"Friend\" %d names no companion; showing companion %d", friendId,
             fallback);
    return fallback;
}

// The pressed button is among the children removed here, so a handler must take what it needs from
// its item before calling this.
void CharacterLayer::refresh() {
    removeAllChildrenWithCleanup(true);
    addIconGrid();
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    if (auto* box = CharaDiscriptionBox::create(selectedId_)) {
        box->setPosition(win.width / 2, kBoxBottom + box->getContentSize().height / 2);
        addChild(box, 1, kTagBox);
    }
    addActionMenu();
}

void CharacterLayer::addIconGrid() {
    eng::Menu* menu = addMenu(this, kTagIconMenu);
    eng::Array* rows = GameModel::getCharacterDataArray();
    if (!menu || !rows) return;
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    int i = 0;
    for (const auto& object : *rows) {
        auto* row = dynamic_cast<CharacterData*>(object.get());
        if (!row) continue;
        CharaIconBtn* icon =
            CharaIconBtn::create(this, &CharacterLayer::pressIconBtn, row->getId());
        if (!icon) continue;
        const float h = icon->getContentSize().height;
        // Columns are filled from left to right, then rows downwards. With icons 100 high, icon 5
        // is in column 1 of row 1: x = 110 + 50 + 25 = 185, y = window height - 70 - 100 - 50.
        icon->setPosition((h + kGridGap) * static_cast<float>(i % kGridColumns) + h / 2 + kGridLeft,
                          win.height - kGridTop - h * static_cast<float>(i / kGridColumns) - h / 2);
        menu->addChild(icon, 1, kTagButton);
        // Counts placed icons only, so a skipped row leaves no hole in the grid.
        ++i;
    }
}

void CharacterLayer::addActionMenu() {
    eng::Menu* menu = addMenu(this, kTagActionMenu);
    CharacterData* row = GameModel::getCharacterData(selectedId_);
    if (!menu || !row) return;
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    auto place = [&](eng::MenuItem* button, float x) {
        button->setPosition(x, kButtonBottom + button->getContentSize().height / 2);
        menu->addChild(button, 1, kTagButton);
    };
    if (row->getUnlock() != 0) {
        const int level = row->getLevel();
        if (auto* levelUp =
                CharaPriceBtn::create(this, &CharacterLayer::pressLevelUpBtn, kJewelIcon)) {
            // The next level costs its shown number less one: going from a saved 0 to 1 costs 1
            // jewel, from 3 to 4 costs 4. All four steps together cost 10.
            levelUp->setPrice(level + 1);
            levelUp->setTitle(LocalizedString("CHARACTER_LEVELUP"));
            if (level + 1 > jewels()) levelUp->setEnabled(false);
            // Comes after the price, title and affordability, so that the cap has the last word on
            // how the button looks.
            if (level >= kMaxLevel) levelUp->setMax();
            place(levelUp, win.width * 0.25f);
        }
        if (auto* equip = CharaEquipBtn::create(this, &CharacterLayer::pressEquipBtn, selectedId_))
            place(equip, win.width * 0.75f);
        return;
    }
    CharacterMaster* master = GameModel::getCharacterMaster(selectedId_);
    // A companion without a master row gets price 0 too, and so no unlock button.
    const int price = master ? master->getJewel() : 0;
    if (price == 0) return;  // not for sale: the hidden companion joins by itself
    if (auto* unlock = CharaPriceBtn::create(this, &CharacterLayer::pressUnlockBtn, kJewelIcon)) {
        unlock->setPrice(price);
        unlock->setTitle(LocalizedString("CHARACTER_UNLOCK"));
        unlock->setEnabled(jewels() >= price);
        place(unlock, win.width * 0.5f);
    }
}

void CharacterLayer::pressIconBtn(eng::Ref* item) {
    playEffect("System_BtnPush.wav");
    auto* icon = dynamic_cast<CharaIconBtn*>(item);
    if (!icon) return;
    selectedId_ = icon->getcharaId();
    refresh();
}

// The price comes from the button, so the player pays what was shown. A press that cannot be paid
// changes nothing for the selected companion, but the screen is still rebuilt.
void CharacterLayer::pressUnlockBtn(CharaPriceBtn* item) {
    playEffect("System_Alert.wav");
    const int price = item ? item->getprice() : 0;
    // The jewels, the companion and the hidden one who may join with it are one purchase.
    PlayerAction unlock("the unlock of a companion");
    CharacterData* row = GameModel::getCharacterData(selectedId_);
    if (row && item && jewels() >= price) {
        row->setUnlock(1);
        GameModel::setCharacterData(row);
        GameModel::addPPValue("Jewel", -price);
        GameController::sharedInstance()->trackEvent("UnlockCharacter", "UnlockCharacter",
                                                     "UnlockCharacter");
        traceCompanion("unlock", selectedId_);
    }
    // Must follow the write above, so that the companion just bought no longer counts as locked,
    // and must come before end() to belong to the same action.
    unlockHiddenWhenAllOthersAre();
    // The action ends before the hub and this screen read the data again, so both show its
    // outcome.
    unlock.end();
    updateHub();
    refresh();
}

void CharacterLayer::unlockHiddenWhenAllOthersAre() {
    eng::Array* rows = GameModel::getCharacterDataArray();
    if (rows) {
        for (const auto& object : *rows) {
            auto* row = dynamic_cast<CharacterData*>(object.get());
            // A single locked companion is enough to stop; the hidden one is left out, or it would
            // block its own unlock.
            if (row && row->getId() != CharaIconBtn::kHiddenCharaId && row->getUnlock() == 0)
                return;
        }
    }
    CharacterData* hidden = GameModel::getCharacterData(CharaIconBtn::kHiddenCharaId);
    // Once the hidden companion has joined, later calls end here without writing or tracing again.
    if (!hidden || hidden->getUnlock() != 0) return;
    hidden->setUnlock(1);
    GameModel::setCharacterData(hidden);
    traceCompanion("unlock", CharaIconBtn::kHiddenCharaId);
}

// The price was set from the level at the last rebuild. With a saved level of 2 and 5 jewels, the
// press takes 3 and saves level 3; the rebuilt button then asks for 4 and is disabled, since 2
// jewels are left.
void CharacterLayer::pressLevelUpBtn(CharaPriceBtn* item) {
    playEffect("System_Alert.wav");
    const int price = item ? item->getprice() : 0;
    CharacterData* row = GameModel::getCharacterData(selectedId_);
    // The button is disabled at the cap; the check keeps a stray press from passing it.
    if (row && item && jewels() >= price && row->getLevel() < kMaxLevel) {
        PlayerAction levelUp("the level-up of a companion");
        row->setLevel(row->getLevel() + 1);
        GameModel::setCharacterData(row);
        GameModel::addPPValue("Jewel", -price);
        traceCompanion("levelUp", selectedId_);
        levelUp.end();
    }
    updateHub();
    refresh();
}

void CharacterLayer::pressEquipBtn(CharaEquipBtn*) {
    // The inner block limits the life of the action, so that it is over before refresh() reads
    // "Friend" for the star and the equip button.
    playEffect("System_Alert.wav");
    {
        PlayerAction equip("equipping a companion");
        GameModel::setPPValue("Friend", selectedId_);
        traceCompanion("equip", selectedId_);
    }
    refresh();
}
