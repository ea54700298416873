#pragma once
// A composite effect: a plain node that runs a sequence of its own making (its definition),
// usually adding one-shot effects as children on the way, and then removes itself together with
// everything it added.
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

namespace eng {
class FiniteTimeAction;
}

class BaseEffectManager : public eng::Node {
public:
    static BaseEffectManager* create();
    /// Plain node initialisation; the completion action starts as a 0.01 s delay.
    bool init() override;

    /// Moves to `point` (in the parent's space), runs the definition, then removes itself with
    /// clean-up (every child effect goes with it).
    virtual void effectInPosition(const eng::Vec2& point);
    /// Plays at the centre of the parent's content size (the origin without a parent).
    virtual void effectInCenter();
    /// Plays at the current position.
    virtual void effect();
    /// The action a definition runs when it is done (a continuation of the caller). Null restores
    /// the 0.01 s delay.
    virtual void setCallBack(eng::FiniteTimeAction* action);
    /// The sequence to run; this base runs only a 0.01 s delay.
    virtual eng::FiniteTimeAction* effectDefinition();
    /// Does nothing; a hook for subclasses.
    virtual void endEffect();

protected:
    /// The completion action, for definitions to put at their end.
    eng::FiniteTimeAction* getCallBack() const { return callBack_.get(); }

private:
    eng::RefPtr<eng::FiniteTimeAction> callBack_;
};
