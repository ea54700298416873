#include "menu/PriceBtn.h"

#include "battle/ScaleLabelBMFont.h"
#include "engine/render/Sprite.h"
#include "menu/MenuItemImageEx.h"

namespace {
const char* const kPicture = "Box_Price.png";
const char* const kFont = "LevelUp.fnt";
// The share of the picture's width kept free at each side: its border and a little room.
constexpr float kEdge = 0.06f;
// The height of the icon row (centred at 0.3 of the height), as a share of the height.
constexpr float kIconRow = 0.35f;
}  // namespace

bool PriceBtn::initWithIcon(Callback callback, const std::string& icon, float iconX) {
    if (!initWithNormalImage(kPicture, kPicture, kPicture, std::move(callback))) return false;
    MenuItemImageEx::applyPriceLook(this);
    const eng::Size size = getContentSize();
    const float w = size.width;
    const float b = size.height;
    if (auto* title = ScaleLabelBMFont::create("", kFont, 0.9f * w, 1.0f)) {
        title->setPosition(0.5f * w, 0.7f * b);
        addChild(title, 1, kTitleTag);
    }
    // The icon fits the lower row, under the title (the jewel picture is drawn larger than
    // the gold coin).
    float iconWidth = 0;
    if (auto* sprite = eng::Sprite::create(icon)) {
        const eng::Size picture = sprite->getContentSize();
        const float room = kIconRow * b;
        if (picture.height > room) sprite->setScale(room / picture.height);
        sprite->setAnchorPoint(eng::Vec2(0, 0.5f));
        sprite->setPosition(iconX * w, 0.3f * b);
        iconWidth = picture.width * sprite->getScaleX();
        addChild(sprite, 1, kIconTag);
    }
    // The price fills the room from beside the icon to the picture's inner right edge and is
    // squeezed to it ("30000" included).
    const float priceX = iconX * w + 1.5f * iconWidth;
    if (auto* price = ScaleLabelBMFont::create("", kFont, (1.0f - kEdge) * w - priceX, 1.0f)) {
        price->setAnchorPoint(eng::Vec2(0, 0.5f));
        price->setPosition(priceX, 0.3f * b);
        addChild(price, 1, kPriceTag);
    }
    return true;
}

std::string PriceBtn::priceText(int price) const { return std::to_string(price); }

void PriceBtn::setTitle(const std::string& text) {
    if (auto* title = dynamic_cast<eng::LabelBMFont*>(getChildByTag(kTitleTag)))
        title->setString(text);
}

void PriceBtn::setPrice(int price) {
    price_ = price;
    // After setMax the label is gone: the price is still stored, but nothing shows it.
    if (auto* label = dynamic_cast<eng::LabelBMFont*>(getChildByTag(kPriceTag)))
        label->setString(priceText(price));
}

void PriceBtn::setMax() {
    setTitle("Max");
    if (eng::Node* title = getChildByTag(kTitleTag)) {
        const eng::Size size = getContentSize();
        title->setPosition(0.5f * size.width, 0.5f * size.height);
    }
    removeChildByTag(kPriceTag);
    removeChildByTag(kIconTag);
    setEnabled(false);
}
