/*
 * Draws the player's saved level, experience, jewels and gold over a background picture. Nothing
 * is updated in place: refresh drops the children and builds them again from the saved parameters,
 * so it can be called at any time after init has loaded the background. The small helpers skip a
 * child that could not be created, so the rest of the box still appears.
 */
#include "menu/PlayerStateBox.h"

#include <cinttypes>
#include <cstdio>
#include <string>

#include "app/GameController.h"
#include "battle/Player.h"
#include "battle/ScaleLabelBMFont.h"
#include "battle/StatusMeter.h"
#include "data/GameModel.h"
#include "data/LocalizedString.h"
#include "engine/base/AutoreleasePool.h"

namespace {

// The value is passed as long long, so the format must hold exactly one %lld; text beyond 95
// characters is cut off.
std::string formatInt(const char* format, int64_t value) {
    char text[96];
    snprintf(text, sizeof text, format, static_cast<long long>(value));
    return text;
}

void place(eng::Node* box, eng::Node* child, float x, float y, int tag) {
    if (!child) return;
    child->setPosition(x, y);
    box->addChild(child, 1, tag);
}

// A number left-aligned just right of its icon.
void placeLeftAligned(eng::Node* box, ScaleLabelBMFont* label, float x, float y, int tag) {
    // Checked here as well as in place(), because the label is used before it gets there.
    if (!label) return;
    label->setAnchorPoint(eng::Vec2(0, 0.5f));
    label->setAlignment(eng::TextAlignment::Left);
    place(box, label, x, y, tag);
}

}  // namespace

PlayerStateBox* PlayerStateBox::create() { return eng::createWithInit<PlayerStateBox>(); }

bool PlayerStateBox::init() {
    // The picture must load first: refresh places everything by fractions of its size.
    if (!initWithFile("Box_PlayerState.png")) return false;
    refresh();
    return true;
}

void PlayerStateBox::refresh() {
    // Without this, each refresh would stack a second set of children with the same tags on the
    // old one.
    removeAllChildren();
    const eng::Size size = getContentSize();
    const float W = size.width;
    const float H = size.height;
    auto* controller = GameController::sharedInstance();
    const int level = static_cast<int>(GameModel::getPPValue("Level"));
    const int64_t exp = GameModel::getPPValue("Exp");
    const int64_t nextLevelExp = controller->playerNextLevelExp(level);

    if (Player* hero = Player::create(static_cast<int>(GameModel::getPPValue("PlayerColor")), 0,
                                      true, false)) {
        hero->setScale(0.85f);
        place(this, hero, 0.13f * W, 0.65f * H, kTagHero);
    }
    // The saved level counts from zero, so a stored 0 is shown as "Level 1"; the experience lookup
    // above takes the stored number unchanged.
    place(this,
          ScaleLabelBMFont::create(formatInt("Level %lld", level + 1), "LevelUp_En.fnt", 60, 0.9f),
          0.13f * W, 0.15f * H, kTagLevel);
    place(this, ScaleLabelBMFont::create("EXP", "LevelUp.fnt", 20, 0.7f), 0.29f * W, 0.66f * H,
          kTagExpCaption);
    // The experience still missing: with 100 needed and 30 saved, the localized text is followed
    // by "70Exp".
    const std::string toGo =
        std::string(LocalizedString("NEXT_LEVEL")) + formatInt("%lldExp", nextLevelExp - exp);
    if (auto* label = ScaleLabelBMFont::create(toGo, "LevelUp.fnt", 100, 0.8f)) {
        label->setAlignment(eng::TextAlignment::Center);
        place(this, label, 0.5f * W, 0.35f * H, kTagExpToGo);
    }
    // The meter gets the same two numbers as the text above, so both show the same progress.
    place(this, StatusMeter::create(kMeterVerMenuExp, nextLevelExp, exp), 0.5f * W, 0.67f * H,
          kTagExpMeter);
    if (auto* jewel = eng::Sprite::create("Icon_Jewel.png")) {
        jewel->setScale(0.55f);
        place(this, jewel, 0.75f * W, 0.68f * H, kTagJewelIcon);
    }
    placeLeftAligned(this,
                     ScaleLabelBMFont::create(formatInt("%lld", GameModel::getPPValue("Jewel")),
                                              "LevelUp_En.fnt", 60, 0.9f),
                     0.8f * W, 0.66f * H, kTagJewels);
    place(this, eng::Sprite::create("Icon_Gold.png"), 0.75f * W, 0.36f * H, kTagGoldIcon);
    placeLeftAligned(this,
                     ScaleLabelBMFont::create(formatInt("%lld", GameModel::getPPValue("Gold")),
                                              "LevelUp_En.fnt", 60, 0.9f),
                     0.8f * W, 0.35f * H, kTagGold);
}
