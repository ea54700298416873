#pragma once
// The companion tab of the hub: every companion in a grid of icons, the selected one in a
// description box, and what fits its state below: unlock for jewels while it is locked; level
// up for jewels (up to Lv5) and take along on the next run once it is unlocked. The hidden
// companion 8 cannot be bought: it joins for free once every other companion has.
#include "engine/scene/Layer.h"

class CharaEquipBtn;
class CharaPriceBtn;

class CharacterLayer : public eng::Layer {
  public:
    enum Tag {
        kTagBox = 1,         // the description box; also every button in the menus
        kTagIconMenu = 2,    // the grid of CharaIconBtns
        kTagActionMenu = 3,  // unlock, or level up and equip
    };
    static constexpr int kTagButton = 1;
    /// The highest level (counted from 0) a companion can be levelled to: shown as Lv5.
    static constexpr int kMaxLevel = 4;

    static CharacterLayer* create();
    bool init() override;

    virtual int getselectedId() const { return selectedId_; }
    virtual void setselectedId(int id) { selectedId_ = id; }

    /// Throws every child away and builds the screen again from the saved rows.
    void refresh();

    void pressIconBtn(eng::Ref* item);
    void pressUnlockBtn(CharaPriceBtn* item);
    void pressLevelUpBtn(CharaPriceBtn* item);
    void pressEquipBtn(CharaEquipBtn* item);

    /// The companion the screen opens on: "Friend", or the first companion of the table when
    /// "Friend" names none (0 when the table is empty).
    static int initialSelection();

  private:
    void addIconGrid();
    void addActionMenu();
    /// The hidden companion joins once no other companion is locked.
    static void unlockHiddenWhenAllOthersAre();

    int selectedId_ = 0;
};
