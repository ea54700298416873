#include "menu/ArmIconMenuBtn.h"

#include <algorithm>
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
    char text[32];
    snprintf(text, sizeof text, format, value);
    return text;
}

void addAt(eng::Node* button, eng::Node* child, float x, float y) {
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
    // Pixel art: the small weapon picture is drawn without smoothing, at three quarters (three
    // screen pixels per art pixel) so that the level below it and the copies and the star above
    // it fit inside the frame without covering it.
    float pictureHeight = 0;
    if (auto* picture = eng::Sprite::create(formatted("Arm_Icon_%d.png", armId))) {
        if (picture->getTexture()) picture->getTexture()->setAliasTexParameters();
        picture->setScale(kPictureScale);
        pictureHeight = kPictureScale * picture->getContentSize().height;
        addAt(this, picture, w / 2, b / 2);
    }
    // The strips above and below the picture, inside the frame's border.
    const float strip = std::min(0.2f * b, 0.5f * (b - pictureHeight) - kFrameBorder);
    ArmData* row = GameModel::getArmData(armId);
    if (!row) {
        ENG_LOGW("ArmIconMenuBtn: weapon %d has no ArmData row; its level and copies are not shown",
                 armId);
        return true;
    }
    // A label of the strip's height, its right end at the frame's inner right edge.
    auto stripLabel = [&](const std::string& text, float y) {
        auto* label = ScaleLabelBMFont::create(text, "LevelUp_En.fnt", 0.6f * w, 1.0f);
        if (!label) return;
        const float height = label->getContentSize().height;
        if (height > 0) label->setScale(strip / height);
        label->setAnchorPoint(eng::Vec2(1, 0));
        addAt(this, label, w - kFrameBorder, y);
    };
    stripLabel(formatted("Lv%d", row->getLevel() + 1), kFrameBorder);
    if (row->getStock() > 1)
        stripLabel(formatted("x%d", row->getStock() - 1), b - kFrameBorder - strip);
    if (GameModel::getPPValue("Arm") == armId) {
        if (auto* star = eng::Sprite::create("Icon_Star.png")) {
            const float side = star->getContentSize().height;
            if (side > strip) star->setScale(strip / side);
            star->setAnchorPoint(eng::Vec2(0, 0));
            addAt(this, star, kFrameBorder, b - kFrameBorder - strip);
        }
    }
    return true;
}
