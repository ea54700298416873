/*
 * Builds the equip button for one companion and settles its look at creation. The companion is
 * compared with the saved "Friend" just once, so a later change of "Friend" shows only on a newly
 * created button.
 */
#include "menu/CharaEquipBtn.h"

#include "battle/ScaleLabelBMFont.h"
#include "data/GameModel.h"
#include "data/LocalizedString.h"
#include "engine/ui/UiSupport.h"
#include "menu/MenuItemImageEx.h"

namespace {
const char* const kPicture = "Box_Price.png";
}  // namespace

CharaEquipBtn* CharaEquipBtn::create(Callback callback, int charaId) {
    return eng::createInitialized<CharaEquipBtn>(
        [&](CharaEquipBtn* item) { return item->initWithTarget(std::move(callback), charaId); });
}

bool CharaEquipBtn::initWithTarget(Callback callback, int charaId) {
    if (!initWithNormalImage(kPicture, kPicture, kPicture, std::move(callback))) return false;
    MenuItemImageEx::applyPriceLook(this);
    charaId_ = charaId;
    const bool equipped = GameModel::getPPValue("Friend") == charaId;
    // The flag is the opposite of `equipped`: with "Friend" at 3, the button for companion 3 gets
    // false and the one for companion 5 gets true.
    isEquip_ = !equipped;
    const eng::Size size = getContentSize();
    const char* key = equipped ? "CHARACTER_EQUIP_NOW" : "CHARACTER_EQUIP";
    if (auto* label = ScaleLabelBMFont::create(LocalizedString(key), "LevelUp.fnt",
                                               0.9f * size.width, 1.2f)) {
        label->setPosition(0.5f * size.width, 0.5f * size.height);
        addChild(label, 1, kLabelTag);
    }
    return true;
}
