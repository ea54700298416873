#pragma once
// The weapon tab of the hub: a scrolling grid of every weapon the player owns, the selected
// weapon's description box and three actions on it: level up (gold), combine a spare copy to
// raise the level cap by 10 (gold), equip (when the hero's level allows). Every action rebuilds
// the screen from the database, keeping the grid where the player scrolled it. The first-time
// tutorial ends here with a free level-up, a free combine and a gift of 10 jewels.
#include "engine/scene/Layer.h"

class ArmData;
class ArmPriceBtn;

class ArmLayer : public eng::Layer {
  public:
    enum Tag {
        kTagDiscriptionBox = 1,
        kTagScrollView = 2,
        kTagGridMenu = 3,  // inside the scroll view
        kTagActionMenu = 4,
        kTagTutorial = 8,
        kTagTutorialMenu = 9,
        // Buttons of the action menu (the tutorial menu reuses the first two).
        kTagEquipBtn = 1,
        kTagLevelUpBtn = 5,
        kTagCompositeBtn = 6,
        // Each icon of the grid.
        kTagIcon = 1,
    };
    /// The grid's bottom edge and the space kept free above it (the player state box).
    static constexpr float kGridY = 230.0f;
    static constexpr float kGridTopMargin = 70.0f;
    /// The centres of the action buttons stand this far above the bottom plus half a button.
    static constexpr float kActionY = 100.0f;
    /// Clear space around the tutorial's arrow, between the buttons and the description box.
    static constexpr float kTutorialArrowGap = 2.0f;
    /// Price of the tutorial's level-up and combine.
    static constexpr int kFreePrice = 0;
    /// The weapon that receives the tutorial's spare copy.
    static constexpr int kTutorialArmId = 1;
    static constexpr int kTutorialJewels = 10;

    static ArmLayer* create();

    /// The weapon has reached its level cap: the level shown (level + 1) is 20 plus 10 for
    /// every combine, and only a combine raises it.
    static bool atLevelCap(const ArmData* row);

    virtual int getselectedId() const { return selectedId_; }
    virtual void setselectedId(int id) { selectedId_ = id; }
    virtual float getcontentOffset() const { return contentOffset_; }
    virtual void setcontentOffset(float offset) { contentOffset_ = offset; }

    /// Selects the equipped weapon, shows the top of the grid and, while the tutorial is on
    /// the weapon screen, continues it at its current step.
    void onEnterTransitionDidFinish() override;
    /// Removes every child and builds the screen again from the saved data.
    void refresh();
    /// Enables or disables the hub's tabs, the grid and the action menu.
    void setControll(bool enabled);
    void alertCancel();

    void pressIconBtn(eng::Ref* item);
    void pressLevelUpBtn(eng::Ref* item);
    void pressCompositeBtn(eng::Ref* item);
    void pressEquipBtn(eng::Ref* item);

    void tutorialOne();
    void tutorialTwo();
    /// The tutorial's last alert (its jewels are given with the step that ends it).
    void tutorialThree();

  private:
    /// The combine step can be made: the tutorial's weapon exists and has a spare copy.
    static bool tutorialCombinePossible();
    /// "Tutorial" 7 and the 10 jewels, in one write; false when it could not be stored.
    static bool finishTutorial();
    void buildGrid(bool restoreOffset);
    void buildActionMenu();
    /// The level-up or combine button (by its tag) at its place, with price and title.
    ArmPriceBtn* createPriceBtn(int tag, int price);
    /// Shows an OK-only alert on an emptied, locked screen; OK runs `next`.
    void tutorialAlert(const char* key, void (ArmLayer::*next)(), bool withSound);
    /// Rebuilds, points at the action button `tag` and swaps it for a free one that is the
    /// only button the player can press.
    void tutorialFreeButton(int tag, float arrowX);
    /// Where the tutorial's arrow stands above the buttons; steps the description box up.
    float tutorialArrowY();

    int selectedId_ = 0;
    float contentOffset_ = 0;
};
