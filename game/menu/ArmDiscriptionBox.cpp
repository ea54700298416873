/*
 * Builds the box in one pass from two records of the same weapon: the player's row gives level and
 * combines, the master gives names, description and base attack. The frame comes first because
 * every text is placed by fractions of its size and of the size addPicture returns. Nothing is
 * read again later, so ArmLayer::refresh makes a new box after each change.
 */
#include "menu/ArmDiscriptionBox.h"

#include <cinttypes>
#include <cstdio>
#include <string>

#include "app/GameController.h"
#include "data/GameModel.h"
#include "data/LanguageCode.h"
#include "data/LocalizedString.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"

ArmDiscriptionBox* ArmDiscriptionBox::create(int armId) {
    return eng::createWithInit<ArmDiscriptionBox>(armId);
}

bool ArmDiscriptionBox::init(int armId) {
    if (!initBox()) return false;
    const eng::Size box = getContentSize();
    ArmData* row = GameModel::getArmData(armId);
    ArmMaster* master = GameModel::getArmMaster(armId);
    if (!row || !master) {
        ENG_LOGW("ArmDiscriptionBox: weapon %d has no %s row; the box stays empty", armId,
                 row ? "ArmMaster" : "ArmData");
        // An empty box still counts as a success; only a failed initBox makes init fail.
        return true;
    }
    char text[128];
    eng::Sprite* picture = eng::Sprite::create("Arm_Icon_" + std::to_string(armId) + ".png");
    const eng::Size p = addPicture(picture, kContentTag);
    // The level label is a child of the picture, so it goes when the picture is missing; the other
    // texts hang on the box itself.
    if (picture) {
        snprintf(text, sizeof text, "Lv%d", row->getLevel() + 1);
        addText(picture, text, "LevelUp_En.fnt", 0.5f * box.width, eng::Vec2(0.5f, 0.5f),
                0.25f * p.width, 0.9f * p.height, kContentTag);
    }
    const eng::Vec2 left(0, 0.5f);
    addText(this, japaneseOrOtherText(master->getJaName(), master->getName()), "LevelUp.fnt",
            0.5f * box.width, left, 1.3f * p.width, 0.75f * box.height, kContentTag);
    const int64_t atack =
        GameController::sharedInstance()->armAtack(row->getLevel(), master->getAtackPoint());
    snprintf(text, sizeof text, "%s : %" PRId64, LocalizedString("ARM_ATACK"), atack);
    addText(this, text, "LevelUp.fnt", 0.7f * box.width, left, 1.3f * p.width, 0.5f * box.height,
            kContentTag);
    // The cap is 20 plus 10 for each combine, so 3 combines give 50. ArmLayer::atLevelCap uses the
    // same formula, and the two must change together.
    snprintf(text, sizeof text, "%s:%d", LocalizedString("ARM_MAX_LEVEL"),
             row->getComposite() * 10 + 20);
    addText(this, text, "LevelUp.fnt", 0.3f * box.width, eng::Vec2(1, 0.5f), 0.95f * box.width,
            0.75f * box.height, kContentTag);
    addText(this, japaneseOrOtherText(master->getJaDiscription(), master->getDiscription()),
            "LevelUp.fnt", 0.78f * box.width, left, 1.3f * p.width, 0.25f * box.height,
            kContentTag);
    return true;
}
