/*
 * Picks the next weapon-tab button for the bot to press, one per call, and leaves the tapping to
 * the caller. nextPress first checks whether the previous press raised the count of failed
 * actions, then choosePress looks at which layer the hub shows. On the start layer it offers the
 * weapon tab if worthShopping finds something; on the weapon tab shopOn walks from icon to action
 * button across successive calls. Nothing is queued between calls: each one reads the model and
 * the layer afresh, and only the finished hub and the failure count are remembered.
 */
#include "desktop/app/AutoplayArmShopper.h"

#include "app/GameController.h"
#include "data/GameModel.h"
#include "desktop/app/AutoplayButtons.h"
#include "menu/ArmIconMenuBtn.h"
#include "menu/ArmLayer.h"
#include "menu/MenuEx.h"
#include "menu/MenuScene.h"
#include "menu/ScrollViewEx.h"
#include "menu/StartLayer.h"
#include "menu/TabBtn.h"

namespace embervale::desktop {
namespace {

// The weapon tab shows four rows of four icons before it must be scrolled.
constexpr int kVisibleIcons = 16;

// A missing master or an interval of zero or less rates 0, which avoids the division and can never
// win bestWeapon's strict comparison. Attack 120 at interval 2 rates 60.
double attackPerSecond(const ArmData* row) {
    ArmMaster* master = GameModel::getArmMaster(row->getId());
    if (!master || master->getAtackInterval() <= 0) return 0;
    const auto atack =
        GameController::sharedInstance()->armAtack(row->getLevel(), master->getAtackPoint());
    return static_cast<double>(atack) / master->getAtackInterval();
}

// A hero at level 4 can carry weapons costing up to 5.
bool equippable(int armId) {
    ArmMaster* master = GameModel::getArmMaster(armId);
    return master && master->getCost() <= GameModel::getPPValue("Level") + 1;
}

eng::Node* gridIcon(ArmLayer* layer, int armId) {
    auto* view = dynamic_cast<ScrollViewEx*>(layer->getChildByTag(ArmLayer::kTagScrollView));
    MenuEx* menu = view ? view->getMenu() : nullptr;
    if (!menu) return nullptr;
    for (const auto& child : menu->getChildren()) {
        auto* icon = dynamic_cast<ArmIconMenuBtn*>(child.get());
        if (icon && icon->getarmId() == armId) return icon;
    }
    return nullptr;
}

eng::Node* actionButton(ArmLayer* layer, int tag) {
    eng::Node* menu = layer->getChildByTag(ArmLayer::kTagActionMenu);
    return menu ? menu->getChildByTag(tag) : nullptr;
}

// The next press on the weapon tab: the tutorial's free button, then the best weapon's icon
// and its equip button, then level-ups and combines of the equipped weapon.
eng::Node* shopOn(ArmLayer* layer) {
    // While the tutorial menu exists nothing else is pressed, even when none of its buttons can be
    // tapped yet.
    if (eng::Node* tutorial = layer->getChildByTag(ArmLayer::kTagTutorialMenu)) {
        for (const auto& child : tutorial->getChildren()) {
            if (tappable(child.get())) return child.get();
        }
        return nullptr;
    }
    const int equipped = static_cast<int>(GameModel::getPPValue("Arm"));
    const int best = AutoplayArmShopper::bestWeapon();
    const int wanted = best != equipped ? best : equipped;
    // The icon must be selected before any action button is looked up, so equipping takes at least
    // two calls: icon, then button.
    if (layer->getselectedId() != wanted) return tappableOrNull(gridIcon(layer, wanted));
    if (best != equipped) return tappableOrNull(actionButton(layer, ArmLayer::kTagEquipBtn));
    if (eng::Node* levelUp = tappableOrNull(actionButton(layer, ArmLayer::kTagLevelUpBtn)))
        return levelUp;
    return tappableOrNull(actionButton(layer, ArmLayer::kTagCompositeBtn));
}

}  // namespace

int AutoplayArmShopper::bestWeapon() {
    const int equipped = static_cast<int>(GameModel::getPPValue("Arm"));
    int best = equipped;
    ArmData* current = GameModel::getArmData(equipped);
    double bestRate = current ? attackPerSecond(current) : 0;
    int shown = 0;
    for (const auto& object : *GameModel::getArmDataArray()) {
        auto* row = dynamic_cast<ArmData*>(object.get());
        if (!row || row->getStock() == 0) continue;
        // Only rows in stock count towards the 16, including those too costly to equip; the 17th
        // ends the scan.
        if (++shown > kVisibleIcons) break;
        const double rate = attackPerSecond(row);
        if (rate > bestRate && equippable(row->getId())) {
            best = row->getId();
            bestRate = rate;
        }
    }
    return best;
}

bool AutoplayArmShopper::worthShopping() {
    const int equipped = static_cast<int>(GameModel::getPPValue("Arm"));
    if (bestWeapon() != equipped) return true;
    ArmData* row = GameModel::getArmData(equipped);
    ArmMaster* master = GameModel::getArmMaster(equipped);
    if (!row || !master) return false;
    auto* controller = GameController::sharedInstance();
    const int64_t gold = GameModel::getPPValue("Gold");
    if (!ArmLayer::atLevelCap(row) &&
        gold >= controller->armNextLevelGold(row->getLevel(), master->getDefaultGold()))
        return true;
    // The equipped copy is itself part of the stock, so a combine needs at least 2.
    return row->getStock() > 1 &&
           gold >= controller->armCompositeGold(row->getComposite(), master->getDefaultGold());
}

eng::Node* AutoplayArmShopper::nextPress(MenuScene* hub) {
    if (!hub || hub == doneOn_.get()) return nullptr;
    // With 3 failures noted before a press, a count of 4 at the next call closes this hub.
    if (failuresBefore_ >= 0 && GameModel::failedActions() > failuresBefore_) {
        failuresBefore_ = -1;
        doneOn_ = hub;
        return nullptr;
    }
    // Cleared so that failures arising after a call that pressed nothing are not blamed on
    // shopping.
    failuresBefore_ = -1;
    eng::Node* press = choosePress(hub);
    if (press) failuresBefore_ = GameModel::failedActions();
    return press;
}

eng::Node* AutoplayArmShopper::choosePress(MenuScene* hub) {
    eng::Node* content = hub->getModalLayer();
    if (auto* layer = dynamic_cast<ArmLayer*>(content)) {
        eng::Node* press = shopOn(layer);
        // Nothing left to buy: the bot leaves for the stage tab and this hub is not shopped
        // again. (The bot answers alerts before it asks here, so a tutorial step is never
        // mistaken for the end.)
        if (!press && !layer->getChildByTag(ArmLayer::kTagTutorialMenu)) doneOn_ = hub;
        return press;
    }
    if (dynamic_cast<StartLayer*>(content) && worthShopping()) {
        // A tab that cannot be tapped yet leaves the hub open, so a later call tries again.
        if (eng::Node* tab = tappableOrNull(hubTab(hub, kTabBtnArm))) return tab;
    }
    return nullptr;
}

}  // namespace embervale::desktop
