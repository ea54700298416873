/*
 * Fills the description box for one companion from its two rows: the saved CharacterData decides
 * between figure and shadow, and the CharacterMaster supplies the texts. The picture must go in
 * first, because both texts take their left edge from its size.
 */
#include "menu/CharaDiscriptionBox.h"

#include <string>

#include "actors/Character.h"
#include "data/GameModel.h"
#include "data/LanguageCode.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "menu/CharaIconBtn.h"

CharaDiscriptionBox* CharaDiscriptionBox::create(int charaId) {
    return eng::createWithInit<CharaDiscriptionBox>(charaId);
}

bool CharaDiscriptionBox::init(int charaId) {
    if (!initBox()) return false;
    const eng::Size box = getContentSize();
    CharacterData* row = GameModel::getCharacterData(charaId);
    CharacterMaster* master = GameModel::getCharacterMaster(charaId);
    // Both rows are needed below. Returning true keeps the empty frame on the screen; false would
    // make create() return null.
    if (!row || !master) {
        ENG_LOGW("CharaDiscriptionBox: companion %d has no %s row; the box stays empty", charaId,
                 master ? "CharacterData" : "CharacterMaster");
        return true;
    }
    // Any other locked companion still shows its normal figure.
    const bool shadow = row->getUnlock() == 0 && charaId == CharaIconBtn::kHiddenCharaId;
    eng::Sprite* figure =
        shadow ? eng::Sprite::create("Character_Shadow.png") : Character::create(charaId, 0, true);
    // Text starts beside the figure; the figure's own size places both.
    const eng::Size c = addPicture(figure, kFigureTag);
    const eng::Vec2 left(0, 0.5f);
    addText(this, japaneseOrOtherText(master->getJaName(), master->getName()), "LevelUp.fnt",
            0.5f * box.width, left, 1.3f * c.width, 0.7f * box.height, kLabelTag);
    addText(this, japaneseOrOtherText(master->getJaDiscription(), master->getDiscription()),
            "LevelUp.fnt", 0.7f * box.width, left, 1.3f * c.width, 0.35f * box.height, kLabelTag);
    return true;
}
