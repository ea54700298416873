#include "menu/CharaDiscriptionBox.h"

#include <string>

#include "actors/Character.h"
#include "app/LanguageCode.h"
#include "battle/ScaleLabelBMFont.h"
#include "data/GameModel.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "menu/CharaIconBtn.h"

namespace {

const char* const kFont = "LevelUp.fnt";

void addLabel(eng::Node* box, const std::string& text, float limit, float x, float y) {
    ScaleLabelBMFont* label = ScaleLabelBMFont::create(text, kFont, limit, 0.8f);
    if (!label) return;
    label->setAnchorPoint(eng::Vec2(0, 0.5f));
    label->setPosition(x, y);
    box->addChild(label, 1, CharaDiscriptionBox::kLabelTag);
}

}  // namespace

CharaDiscriptionBox* CharaDiscriptionBox::create(int charaId) {
    return eng::createWithInit<CharaDiscriptionBox>(charaId);
}

bool CharaDiscriptionBox::init(int charaId) {
    if (!initWithFile("Box_Discription.png")) return false;
    const eng::Size box = getContentSize();
    CharacterData* row = GameModel::getCharacterData(charaId);
    CharacterMaster* master = GameModel::getCharacterMaster(charaId);
    if (!row || !master) {
        ENG_LOGW("CharaDiscriptionBox: companion %d has no %s row; the box stays empty", charaId,
                 master ? "CharacterData" : "CharacterMaster");
        return true;
    }
    const bool shadow = row->getUnlock() == 0 && charaId == CharaIconBtn::kHiddenCharaId;
    eng::Sprite* figure =
        shadow ? eng::Sprite::create("Character_Shadow.png") : Character::create(charaId, 0, true);
    // Text starts beside the figure; the figure's own size places both.
    const eng::Size c = figure ? figure->getContentSize() : eng::Size();
    if (figure) {
        figure->setPosition(0.6f * c.width, 0.5f * box.height);
        addChild(figure, 1, kFigureTag);
    }
    addLabel(this, japaneseOrOtherText(master->getJaName(), master->getName()), 0.5f * box.width,
             1.3f * c.width, 0.7f * box.height);
    addLabel(this, japaneseOrOtherText(master->getJaDiscription(), master->getDiscription()),
             0.7f * box.width, 1.3f * c.width, 0.35f * box.height);
    return true;
}
