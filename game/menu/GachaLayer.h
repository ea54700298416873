#pragma once
// The weapon gacha tab of the hub: one draw costs 5 jewels and gives one weapon, picked with the
// per-weapon chances of the weapon master, shown after a magic-circle effect ("New!" on a first
// copy; a further copy is a spare for combining). Three views replace one another: select,
// draw, result.
#include <cstdint>

#include "engine/scene/Layer.h"

namespace eng {
class Array;
class Menu;
}  // namespace eng

class GachaLayer : public eng::Layer {
  public:
    enum Tag {
        kTagTitle = 1,  // in a view: the title box; in the draw's view: the effect
        kTagView = 2,   // the current view, a plain layer
        kTagMenu = 3,   // in a view: its buttons
    };
    /// The buttons' tags say what they do.
    enum BtnTag {
        kBtnOpenDraw = 4,
        kBtnDraw = 7,
        kBtnBack = 9,
    };
    static constexpr int kPrice = 5;

    static GachaLayer* create();
    bool init() override;
    void onExit() override;

    /// The gacha's front page: the title and the button to the draw view.
    void selectView();
    /// The magic circle with the draw and back buttons.
    void gachaView();
    /// After the confirmation: spends the jewels, credits the drawn weapon and plays the effect.
    /// With too few jewels it only tells the player so.
    void singleGacha();
    /// When the effect has finished: shows the weapon drawn (`isNew` for a first copy).
    void singleGachaAfter(int armId, bool isNew);

    /// The handler of every button of the screen; the item's tag is the action.
    void pressBtn(eng::Ref* item);
    /// Enables or disables the hub's tabs and the current view's buttons.
    void setControll(bool enabled);
    void alertCancel();

    /// A weapon id picked at random with the masters' gacha chances (one platform random).
    /// 0 when the weapon master is empty.
    static int getRandomArmId();
    /// The pick for the random value `u`: r = (u mod 1000) / 10 in steps of 0.1, the first master
    /// (in table order) whose running sum of chances reaches r, in single precision. When the
    /// chances add up to less than r, the last master; 0 for an empty table.
    static int pickArmId(eng::Array* masters, uint32_t u);

  private:
    /// Replaces the current view by an empty one and returns it.
    eng::Layer* newView();
    eng::Menu* viewMenu(bool create);
    void addTitle(eng::Layer* view, const char* key);
    void addButton(const char* picture, const char* key, float x, float y, int tag);
};
