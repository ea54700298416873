#pragma once
// The autoplay bot's shopping on the weapon tab between runs: it levels up the equipped weapon
// while the gold lasts, combines a spare copy once the level cap is reached, and equips a
// stronger weapon it owns as soon as the hero's level allows it. It also presses the free
// buttons of the weapon tab's tutorial. It only says what to press; the bot taps it.
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

class MenuScene;

namespace embervale::desktop {

class AutoplayArmShopper {
  public:
    /// The button to press next on `hub`, or null when there is nothing to buy or do here:
    /// on the stage tab the weapon tab when something is worth buying, on the weapon tab the
    /// next purchase. Each hub is shopped at once; a new hub (after a run) is shopped again.
    /// A purchase that could not be saved ends the shopping of that hub: pressing it again
    /// would fail the same way, and the bot goes on to the next run instead.
    eng::Node* nextPress(MenuScene* hub);

    /// The owned weapon the hero should carry: the most attack per second among those his
    /// level allows and the weapon tab shows without scrolling; the equipped one on a tie.
    static int bestWeapon();
    /// Something can be bought right now: a better weapon to equip, or a level-up or combine
    /// of the equipped weapon that the gold pays for.
    static bool worthShopping();

  private:
    eng::Node* choosePress(MenuScene* hub);

    // The hub whose shopping is over, held so that a new hub can never share its address.
    eng::RefPtr<eng::Node> doneOn_;
    int failuresBefore_ = -1;  // the failed actions counted before the last press; -1: none
};

}  // namespace embervale::desktop
