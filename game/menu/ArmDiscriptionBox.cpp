#include "menu/ArmDiscriptionBox.h"

#include <cinttypes>
#include <cstdio>
#include <string>

#include "app/GameController.h"
#include "app/LanguageCode.h"
#include "app/LocalizedString.h"
#include "battle/ScaleLabelBMFont.h"
#include "data/GameModel.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/String.h"

namespace {
void addLabel(eng::Node* box, const std::string& text, const char* font, float limit,
              const eng::Vec2& anchor, float x, float y) {
    auto* label = ScaleLabelBMFont::create(text, font, limit, 0.8f);
    if (!label) return;
    label->setAnchorPoint(anchor);
    label->setPosition(x, y);
    box->addChild(label, 1, ArmDiscriptionBox::kContentTag);
}
}  // namespace

ArmDiscriptionBox* ArmDiscriptionBox::create(int armId) {
    return eng::createWithInit<ArmDiscriptionBox>(armId);
}

bool ArmDiscriptionBox::init(int armId) {
    if (!initWithFile("Box_Discription.png")) return false;
    const eng::Size box = getContentSize();
    ArmData* row = GameModel::getArmData(armId);
    ArmMaster* master = GameModel::getArmMaster(armId);
    if (!row || !master) {
        ENG_LOGW("ArmDiscriptionBox: weapon %d has no %s row; the box stays empty", armId,
                 row ? "ArmMaster" : "ArmData");
        return true;
    }
    char text[128];
    eng::Sprite* picture = eng::Sprite::create("Arm_Icon_" + std::to_string(armId) + ".png");
    const eng::Size p = picture ? picture->getContentSize() : eng::Size();
    if (picture) {
        picture->setPosition(0.6f * p.width, 0.5f * box.height);
        addChild(picture, 1, kContentTag);
        snprintf(text, sizeof text, "Lv%d", row->getLevel() + 1);
        auto* level = ScaleLabelBMFont::create(text, "LevelUp_En.fnt", 0.5f * box.width, 0.8f);
        if (level) {
            level->setPosition(0.25f * p.width, 0.9f * p.height);
            picture->addChild(level, 1, kContentTag);
        }
    }
    const eng::Vec2 left(0, 0.5f);
    addLabel(this, japaneseOrOtherText(master->getJaName(), master->getName()), "LevelUp.fnt",
             0.5f * box.width, left, 1.3f * p.width, 0.75f * box.height);
    const int64_t atack =
        GameController::sharedInstance()->armAtack(row->getLevel(), master->getAtackPoint());
    snprintf(text, sizeof text, "%s : %" PRId64, LocalizedString("ARM_ATACK"), atack);
    addLabel(this, text, "LevelUp.fnt", 0.7f * box.width, left, 1.3f * p.width, 0.5f * box.height);
    snprintf(text, sizeof text, "%s:%d", LocalizedString("ARM_MAX_LEVEL"),
             row->getComposite() * 10 + 20);
    addLabel(this, text, "LevelUp.fnt", 0.3f * box.width, eng::Vec2(1, 0.5f), 0.95f * box.width,
             0.75f * box.height);
    addLabel(this, japaneseOrOtherText(master->getJaDiscription(), master->getDiscription()),
             "LevelUp.fnt", 0.78f * box.width, left, 1.3f * p.width, 0.25f * box.height);
    return true;
}
