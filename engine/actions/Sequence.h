#pragma once
// Runs finite actions one after another. Time is carried across: a frame that ends one action
// gives the rest of its time to the next, so the whole sequence keeps the same timing at any
// frame rate; instant actions run when the sequence reaches them. Null entries are skipped
// (so a trailing null, as some callers write, is harmless).
#include <initializer_list>
#include <type_traits>
#include <vector>

#include "engine/actions/ActionGroup.h"

namespace eng {

class Sequence : public ActionGroup {
  public:
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* createWithArray(const std::vector<FiniteTimeAction*>& actions);
    template <class... A>
    requires(std::is_convertible_v<A, FiniteTimeAction*>&&...) static Sequence* create(
        A... actions) {
        return createWithArray({static_cast<FiniteTimeAction*>(actions)...});
    }
    bool init(const std::vector<FiniteTimeAction*>& actions);

    void startWithTarget(Node* target) override;
    void stop() override;
    bool hasStepsLeft() const override;

  private:
    double advanceTo(double now) override;

    std::vector<RefPtr<FiniteTimeAction>> actions_;
    std::vector<double> ends_;  // end time of each action from the sequence's start
    size_t current_ = 0;
    bool currentStarted_ = false;
};

}  // namespace eng
