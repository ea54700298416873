#include "menu/ArmPriceBtn.h"

#include "battle/ScaleLabelBMFont.h"
#include "engine/render/Sprite.h"
#include "engine/ui/UiSupport.h"
#include "menu/MenuItemImageEx.h"

namespace {
void addLabel(eng::Node* button, eng::Node* label, const eng::Vec2& anchor, float x, float y,
              int tag) {
    if (!label) return;
    label->setAnchorPoint(anchor);
    label->setPosition(x, y);
    button->addChild(label, 1, tag);
}
}  // namespace

ArmPriceBtn* ArmPriceBtn::create(Callback callback) {
    return eng::createInitialized<ArmPriceBtn>(
        [&](ArmPriceBtn* button) { return button->initWithTarget(std::move(callback)); });
}

bool ArmPriceBtn::initWithTarget(Callback callback) {
    if (!initWithNormalImage("Box_Price.png", "Box_Price.png", "Box_Price.png",
                             std::move(callback))) {
        return false;
    }
    MenuItemImageEx::applyPriceLook(this);
    const eng::Size size = getContentSize();
    const float w = size.width;
    const float b = size.height;
    addLabel(this, ScaleLabelBMFont::create("", "LevelUp.fnt", 0.9f * w, 1), eng::Vec2(0.5f, 0.5f),
             0.5f * w, 0.7f * b, kTagTitle);
    float iconWidth = 0;
    if (auto* gold = eng::Sprite::create("Icon_Gold.png")) {
        iconWidth = gold->getContentSize().width;
        addLabel(this, gold, eng::Vec2(0, 0.5f), 0.15f * w, 0.3f * b, kTagGoldIcon);
    }
    addLabel(this, ScaleLabelBMFont::create("", "LevelUp.fnt", 0.6f * w, 1), eng::Vec2(0, 0.5f),
             0.15f * w + 1.5f * iconWidth, 0.3f * b, kTagPrice);
    return true;
}

void ArmPriceBtn::setTitle(const std::string& text) {
    if (auto* title = dynamic_cast<eng::LabelBMFont*>(getChildByTag(kTagTitle)))
        title->setString(text);
}

void ArmPriceBtn::setPrice(int price) {
    price_ = price;
    if (auto* label = dynamic_cast<eng::LabelBMFont*>(getChildByTag(kTagPrice)))
        label->setString(price == 0 ? "FREE" : std::to_string(price));
}

void ArmPriceBtn::setMax() {
    setTitle("Max");
    if (eng::Node* title = getChildByTag(kTagTitle)) {
        const eng::Size size = getContentSize();
        title->setPosition(size.width / 2, size.height / 2);
    }
    removeChildByTag(kTagPrice);
    removeChildByTag(kTagGoldIcon);
    setEnabled(false);
}
