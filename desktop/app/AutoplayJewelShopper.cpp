/*
 * Turns the saved jewel count into one button press at a time on the hub. Each call to next()
 * reads the screen afresh, settles a gacha draw already under way, then chooses a purchase and
 * returns the next button towards it: the right tab first, then the button on that screen. Every
 * step shares one three-way answer: a node is to be tapped, a null node means wait and ask again,
 * and no value ends the shopping on this hub. No progress is stored between calls except the
 * finished hub and the failure count.
 */
#include "desktop/app/AutoplayJewelShopper.h"

#include "data/GameModel.h"
#include "desktop/app/AutoplayButtons.h"
#include "engine/ui/Menu.h"
#include "menu/CharaIconBtn.h"
#include "menu/CharacterLayer.h"
#include "menu/GachaLayer.h"
#include "menu/MenuScene.h"
#include "menu/TabBtn.h"

namespace embervale::desktop {
namespace {

using Purchase = AutoplayJewelShopper::Purchase;

// A button that cannot be pressed gives no value rather than null, since null would mean wait and
// could hold the bot on this hub for good.
std::optional<const eng::Node*> tapIfPressable(const eng::Node* node) {
    if (tappable(node)) return node;
    return std::nullopt;
}

// The cheapest companion for sale that the jewels pay for.
std::optional<Purchase> unlockable(int64_t jewels) {
    eng::Array* rows = GameModel::getCharacterDataArray();
    if (!rows) return std::nullopt;
    std::optional<Purchase> best;
    int bestPrice = 0;
    for (const auto& object : *rows) {
        auto* row = dynamic_cast<CharacterData*>(object.get());
        CharacterMaster* master = row ? GameModel::getCharacterMaster(row->getId()) : nullptr;
        if (!master || row->getUnlock() != 0) continue;
        const int price = master->getJewel();
        // A price of zero or less is never bought, and on equal prices the earlier row stays. With
        // 12 jewels and prices 10, 8, 8, 15 the choice goes from 10 to the first 8.
        if (price <= 0 || price > jewels || (best && price >= bestPrice)) continue;
        best = Purchase{Purchase::Kind::Unlock, row->getId()};
        bestPrice = price;
    }
    return best;
}

}  // namespace

std::optional<Purchase> AutoplayJewelShopper::choose() {
    const int64_t jewels = GameModel::getPPValue("Jewel");
    if (auto unlock = unlockable(jewels)) return unlock;
    if (jewels >= GachaLayer::kPrice) return Purchase{Purchase::Kind::Gacha, 0};
    const int friendId = static_cast<int>(GameModel::getPPValue("Friend"));
    if (CharacterData* row = GameModel::getCharacterData(friendId)) {
        const int level = row->getLevel();
        // Reached only with fewer jewels than a draw costs. The next level must cost no more than
        // is left: 4 jewels take level 3 to 4, but not level 4 to 5.
        if (row->getUnlock() != 0 && level < CharacterLayer::kMaxLevel && level + 1 <= jewels)
            return Purchase{Purchase::Kind::LevelUp, friendId};
    }
    return std::nullopt;
}

std::optional<const eng::Node*> AutoplayJewelShopper::next(eng::Node* hub) {
    if (!hub || hub == doneHub_.get()) return std::nullopt;
    // A purchase that could not be saved would fail again at every press: the bot stops
    // shopping on this hub and plays on.
    const bool failed = failuresBefore_ >= 0 && GameModel::failedActions() > failuresBefore_;
    // Cleared at once, so a tap is judged only by the call that follows it.
    failuresBefore_ = -1;
    std::optional<const eng::Node*> step = failed ? std::nullopt : decide(hub);
    // Only a missing value closes the hub; a null step, the wait, leaves it open for the next
    // call.
    if (!step) doneHub_ = hub;
    if (step && *step) failuresBefore_ = GameModel::failedActions();
    return step;
}

std::optional<const eng::Node*> AutoplayJewelShopper::decide(eng::Node* hub) const {
    eng::Node* content = hub->getChildByTag(MenuScene::kTagContent);
    // A draw under way comes first: its jewels are already spent.
    if (auto* gacha = dynamic_cast<GachaLayer*>(content)) {
        // No value here means no draw needs attention, so control falls through to a new purchase.
        if (auto step = onGacha(gacha, false)) return step;
    }
    const std::optional<Purchase> buy = choose();
    if (!buy) return std::nullopt;
    if (buy->kind == Purchase::Kind::Gacha) {
        if (dynamic_cast<GachaLayer*>(content)) return onGacha(content, true);
        return tapIfPressable(hubTab(hub, kTabBtnGacha));
    }
    if (dynamic_cast<CharacterLayer*>(content)) return onCompanions(content, *buy);
    return tapIfPressable(hubTab(hub, kTabBtnCharacter));
}

std::optional<const eng::Node*> AutoplayJewelShopper::onCompanions(eng::Node* screen,
                                                                   const Purchase& buy) {
    // The cast relies on decide() having checked the screen's type.
    auto* layer = static_cast<CharacterLayer*>(screen);
    // Selecting the companion and pressing its action button take separate calls; until the
    // selection matches, only the icon is returned.
    if (layer->getselectedId() != buy.charaId) {
        eng::Node* icons = layer->getChildByTag(CharacterLayer::kTagIconMenu);
        if (!icons) return std::nullopt;
        for (const auto& child : icons->getChildren()) {
            auto* icon = dynamic_cast<CharaIconBtn*>(child.get());
            if (icon && icon->getcharaId() == buy.charaId) return tapIfPressable(icon);
        }
        return std::nullopt;
    }
    // Unlock, or level up: the first action button either way.
    eng::Node* actions = layer->getChildByTag(CharacterLayer::kTagActionMenu);
    if (!actions || actions->getChildren().empty()) return std::nullopt;
    return tapIfPressable(actions->getChildren().front().get());
}

std::optional<const eng::Node*> AutoplayJewelShopper::onGacha(eng::Node* screen, bool draw) {
    eng::Node* view = screen->getChildByTag(GachaLayer::kTagView);
    if (!view) return std::nullopt;
    eng::Node* menu = view->getChildByTag(GachaLayer::kTagMenu);
    // No buttons while the effect plays, disabled ones while an alert is open: wait.
    auto* buttons = dynamic_cast<eng::Menu*>(menu);
    if (!buttons || !buttons->isEnabled()) return std::optional<const eng::Node*>(nullptr);
    eng::Node* back = menu->getChildByTag(GachaLayer::kBtnBack);
    // A back button without a draw button marks the result screen, which is left before anything
    // else is bought.
    const bool result = back && !menu->getChildByTag(GachaLayer::kBtnDraw);
    if (result) return tapIfPressable(back);
    if (!draw) return std::nullopt;
    for (int tag : {GachaLayer::kBtnOpenDraw, GachaLayer::kBtnDraw}) {
        // The first of the two buttons that exists decides; if it cannot be pressed, the other is
        // not tried.
        if (eng::Node* button = menu->getChildByTag(tag)) return tapIfPressable(button);
    }
    return std::nullopt;
}

}  // namespace embervale::desktop
