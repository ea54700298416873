/*
 * Builds a weapon's icon button in layers over the box image: picture, level, spare copies, star.
 * Positions are fractions of the box size, so the image must load first; if it fails, no button is
 * made. The level, the copies and the star need the weapon's ArmData row, and without it the
 * button still works with the picture alone. The id kept here is what ArmLayer::pressIconBtn reads
 * to learn which weapon was picked.
 */
#include "menu/ArmIconMenuBtn.h"

#include <cstdio>
#include <string>

#include "battle/ScaleLabelBMFont.h"
#include "data/GameModel.h"
#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/UiSupport.h"
#include "menu/MenuItemImageEx.h"

namespace {
std::string formatted(const char* format, int value) {
    // An int takes at most 11 characters, so 32 bytes hold the short formats used here; snprintf
    // would cut a longer text instead of overrunning.
    char text[32];
    snprintf(text, sizeof text, format, value);
    return text;
}

void addAt(eng::Node* button, eng::Node* child, float x, float y) {
    // Lets callers pass the result of a create() directly: a picture or label that could not be
    // made is left out and the rest of the button still appears.
    if (!child) return;
    child->setPosition(x, y);
    button->addChild(child, 1, ArmIconMenuBtn::kContentTag);
}
}  // namespace

ArmIconMenuBtn* ArmIconMenuBtn::create(Callback callback, int armId) {
    return eng::createInitialized<ArmIconMenuBtn>(
        [&](ArmIconMenuBtn* button) { return button->initWithTarget(std::move(callback), armId); });
}

bool ArmIconMenuBtn::initWithTarget(Callback callback, int armId) {
    if (!initWithNormalImage("Box_IconBox.png", "Box_IconBox.png", "Box_IconBox.png",
                             std::move(callback))) {
        return false;
    }
    MenuItemImageEx::applyCommonLook(this);
    armId_ = armId;
    const eng::Size size = getContentSize();
    const float w = size.width;
    const float b = size.height;
    // Pixel art: the small weapon picture is drawn without smoothing.
    if (auto* picture = eng::Sprite::create(formatted("Arm_Icon_%d.png", armId))) {
        if (picture->getTexture()) picture->getTexture()->setAliasTexParameters();
        addAt(this, picture, w / 2, b / 2);
    }
    ArmData* row = GameModel::getArmData(armId);
    if (!row) {
        ENG_LOGW("ArmIconMenuBtn: weapon %d has no ArmData row; its level and copies are not shown",
                 armId);
        return true;
    }
    // Levels are saved from 0 and shown from 1, so a saved 0 reads "Lv1".
    addAt(this,
          ScaleLabelBMFont::create(formatted("Lv%d", row->getLevel() + 1), "LevelUp_En.fnt",
                                   0.5f * w, 0.8f),
          0.75f * w, 0.1f * b);
    // Stock includes the weapon itself, so a stock of 1 shows no count.
    if (row->getStock() > 1) {
        addAt(this,
              ScaleLabelBMFont::create(formatted("x%d", row->getStock() - 1), "LevelUp_En.fnt",
                                       0.5f * w, 0.8f),
              0.8f * w, 0.9f * b);
    }
    if (GameModel::getPPValue("Arm") == armId)
        addAt(this, eng::Sprite::create("Icon_Star.png"), 0.1f * w, 0.9f * b);
    return true;
}
