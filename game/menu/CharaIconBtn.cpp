/*
 * Builds a companion's icon button over the box image: figure or shadow, then level, then star,
 * placed by fractions of the box size. The unlocked state is worked out once from the
 * CharacterData row and decides both the figure and the level. The star depends just on the saved
 * "Friend" id.
 */
#include "menu/CharaIconBtn.h"

#include <cstdio>
#include <string>

#include "actors/Character.h"
#include "battle/ScaleLabelBMFont.h"
#include "data/GameModel.h"
#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "engine/ui/UiSupport.h"
#include "menu/MenuItemImageEx.h"

namespace {
void addAt(eng::Node* button, eng::Node* child, float x, float y, int tag) {
    // A figure, label or star that could not be made is simply left out.
    if (!child) return;
    child->setPosition(x, y);
    button->addChild(child, 1, tag);
}
}  // namespace

CharaIconBtn* CharaIconBtn::create(Callback callback, int charaId) {
    return eng::createInitialized<CharaIconBtn>(
        [&](CharaIconBtn* button) { return button->initWithTarget(std::move(callback), charaId); });
}

bool CharaIconBtn::initWithTarget(Callback callback, int charaId) {
    if (!initWithNormalImage("Box_IconBox.png", "Box_IconBox.png", "Box_IconBox.png",
                             std::move(callback))) {
        return false;
    }
    MenuItemImageEx::applyCommonLook(this);
    charaId_ = charaId;
    const eng::Size size = getContentSize();
    const float w = size.width;
    const float b = size.height;
    CharacterData* row = GameModel::getCharacterData(charaId);
    // A missing row counts as locked: no level is shown, and the hidden companion stays a shadow.
    const bool unlocked = row && row->getUnlock() != 0;
    if (!row)
        ENG_LOGW("CharaIconBtn: companion %d has no CharacterData row; shown without a level",
                 charaId);

    if (!unlocked && charaId == kHiddenCharaId) {
        addAt(this, eng::Sprite::create("Character_Shadow.png"), w / 2, b / 2, kFigureTag);
    } else {
        addAt(this, Character::create(charaId, 0, false), w / 2, b / 2, kFigureTag);
    }
    if (unlocked) {
        char level[32];
        // Levels are saved from 0, so a saved 4 reads "Lv5".
        snprintf(level, sizeof level, "Lv%d", row->getLevel() + 1);
        addAt(this, ScaleLabelBMFont::create(level, "LevelUp_En.fnt", 0.5f * w, 0.8f), 0.75f * w,
              0.1f * b, kLabelTag);
    }
    // The star shares the level label's tag, so a lookup by kLabelTag cannot tell the two apart.
    if (GameModel::getPPValue("Friend") == charaId) {
        addAt(this, eng::Sprite::create("Icon_Star.png"), 0.1f * w, 0.9f * b, kLabelTag);
    }
    return true;
}
