#pragma once
// Runs finite actions one after another. Time is carried across: a frame that ends one action
// gives the rest of its time to the next, so the whole sequence keeps the same timing at any
// frame rate; instant actions run when the sequence reaches them. Null entries are skipped
// (so a trailing null, as some callers write, is harmless).
#include <array>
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
    void step(float dt) override;
    void stop() override;
    bool hasStepsLeft() const override;

  private:
    double advanceTo(double now) override;

    // Each step with its times from the sequence's start, side by side: a frame reads one
    // entry, not two arrays and the action's own duration. Short sequences (nearly all) keep
    // their steps inside the object, so a frame does not wait for another block of memory.
    struct Step {
        RefPtr<FiniteTimeAction> action;
        double begin = 0;
        double end = 0;
    };
    /// Moves on to step `index` (stepCount_ when past the last).
    void setCurrent(size_t index) {
        current_ = index;
        currentStarted_ = false;
    }

    // What every step reads first, beside the base's fields; the steps themselves after.
    Step* steps_ = nullptr;
    size_t stepCount_ = 0;
    size_t current_ = 0;
    bool currentStarted_ = false;
    static constexpr size_t kInlineSteps = 4;
    std::array<Step, kInlineSteps> inlineSteps_{};
    std::vector<Step> moreSteps_;  // used instead for longer sequences
};

}  // namespace eng
