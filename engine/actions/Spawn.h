/*
 * Declares a group that hands the same clock to several actions instead of chaining them. The
 * create overloads all lead to createWithArray, and the flags in finished_ tell advanceTo and stop
 * which actions are still open.
 */
#pragma once
// Runs finite actions together; lasts as long as the longest. Null entries are skipped.
#include <initializer_list>
#include <type_traits>
#include <vector>

#include "engine/actions/ActionGroup.h"

namespace eng {

class Spawn : public ActionGroup {
  public:
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    static Spawn* createWithArray(const std::vector<FiniteTimeAction*>& actions);
    template <class... A>
    requires(std::is_convertible_v<A, FiniteTimeAction*>&&...) static Spawn* create(A... actions) {
        return createWithArray({static_cast<FiniteTimeAction*>(actions)...});
    }
    bool init(const std::vector<FiniteTimeAction*>& actions);

    void startWithTarget(Node* target) override;
    void stop() override;
    bool hasStepsLeft() const override;

  private:
    double advanceTo(double now) override;

    std::vector<RefPtr<FiniteTimeAction>> actions_;
    // One flag per entry of actions_ at the same index, so both must keep the same length; nonzero
    // means completed or stopped.
    std::vector<char> finished_;
};

}  // namespace eng
