/*
 * Assembles a companion's icon from the frame, the figure or shadow, and the marks that the saved
 * data calls for. The picture is placed first, because the value this returns positions both the
 * level and the star. A new level, unlock or equipped companion shows only when the button is
 * created again.
 */
#include "menu/CharaIconBtn.h"

#include <cstdio>
#include <string>

#include "actors/Character.h"
#include "data/GameModel.h"
#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "engine/ui/UiSupport.h"
#include "menu/IconMarks.h"
#include "menu/MenuItemImageEx.h"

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
    CharacterData* row = GameModel::getCharacterData(charaId);
    // A missing row counts as locked, so getLevel() below is reached only with a row.
    const bool unlocked = row && row->getUnlock() != 0;
    if (!row)
        ENG_LOGW("CharaIconBtn: companion %d has no CharacterData row; shown without a level",
                 charaId);

    // The figure (or the hidden companion's shadow) at three quarters, so that its level below
    // and the star above stay off it and off the frame.
    eng::Node* figure = !unlocked && charaId == kHiddenCharaId
                            ? static_cast<eng::Node*>(eng::Sprite::create("Character_Shadow.png"))
                            : static_cast<eng::Node*>(Character::create(charaId, 0, false));
    const float strip = iconmarks::addPicture(*this, figure, kFigureTag);
    if (unlocked) {
        char level[32];
        // Levels are saved counting from 0: a saved 4 reads "Lv5".
        snprintf(level, sizeof level, "Lv%d", row->getLevel() + 1);
        iconmarks::addText(*this, level, strip, false, kLabelTag);
    }
    if (GameModel::getPPValue("Friend") == charaId) iconmarks::addStar(*this, strip, kLabelTag);
    return true;
}
