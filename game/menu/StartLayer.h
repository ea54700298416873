#pragma once
// The stage start tab of the hub: the equipped weapon and companion (pressing them opens their
// screens), a tip line, and the start button with the hearts. Starting spends a heart and lets
// the hub start a run; without hearts the player may refill them with a jewel. A brand-new
// player's tutorial begins here, under a veil where only the start button can be pressed.
#include "engine/scene/Layer.h"

class StartLayer : public eng::Layer {
  public:
    enum Tag {
        kTagLabel = 1,         // captions, names and the tip line
        kTagMenu = 2,          // icons and the start button
        kTagTutorialMenu = 3,  // the tutorial's own start button
        kTagStartBtn = 4,      // in either menu
        kTagArmIcon = 5,
        kTagCharaIcon = 6,
        kTagTutorial = 7,
    };
    /// Where the start button's centre stands above the bottom edge.
    static constexpr float kStartBtnY = 145.0f;
    /// Where the tutorial's arrow points from, above the start button.
    static constexpr float kTutorialArrowY = 205.0f;
    static constexpr float kIconScale = 1.7f;
    /// The tip line on devices whose language is not Japanese.
    static constexpr const char* kDefaultTip =
        "Save the Princess that has been kidnapped by the Dragon!";

    static StartLayer* create();
    bool init() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    /// Replaces the start button (its hearts are recomputed).
    void installStartBtn();
    /// Enables or disables this tab's menu and the hub's tabs.
    void setControll(bool enabled);

    void pressBtn(eng::Ref* item);
    void pressStartBtn(eng::Ref* item);
    /// Alert OK on "no hearts": refills them for one jewel, when there is one.
    void recoverHeart();
    void alertCancel();

  private:
    /// The menu (tag 2) with the two icons and the start button.
    void buildMenu();
    void addLabels();
};
