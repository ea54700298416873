#pragma once
// The autoplay bot's jewel spending between runs: on the hub it unlocks a companion it can pay
// for, else draws the weapon gacha (5 jewels), else levels the companion it takes along with
// what is left, all by pressing the screens' own buttons like a finger. Confirmations are the
// bot's alerts to answer.
#include <optional>

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

namespace embervale::desktop {

class AutoplayJewelShopper {
  public:
    /// What to do on the hub now: no value when there is nothing to buy (the bot goes on to the
    /// stage tab), a button to tap, or null to wait (the gacha's effect is playing). Once it
    /// has had nothing to do on a hub, it leaves that hub alone: a purchase that cannot be made
    /// never keeps the bot from the next run, nor does one that could not be saved.
    std::optional<const eng::Node*> next(eng::Node* hub);

    /// The purchase the saved jewels allow, in the order above.
    struct Purchase {
        enum class Kind { Unlock, LevelUp, Gacha } kind;
        int charaId = 0;  // the companion, for Unlock and LevelUp
    };
    static std::optional<Purchase> choose();

  private:
    static std::optional<const eng::Node*> onCompanions(eng::Node* screen, const Purchase& buy);
    /// With `draw` false only the draw under way: wait for the effect, leave the result.
    static std::optional<const eng::Node*> onGacha(eng::Node* screen, bool draw);
    std::optional<const eng::Node*> decide(eng::Node* hub) const;

    eng::RefPtr<eng::Node> doneHub_;  // kept so that a new hub can never share its address
    int failuresBefore_ = -1;         // the failed actions counted before the last tap; -1: none
};

}  // namespace embervale::desktop
