#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/actions/FiniteTimeAction.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace eng {

struct ActionManager::Element {
    Node* target = nullptr;
    std::vector<RefPtr<Action>> actions;  // removed actions leave null slots until the sweep
    bool dead = false;                    // the target was destroyed
};

ActionManager::ActionManager() = default;
ActionManager::~ActionManager() = default;

ActionManager::Element* ActionManager::elementFor(const Node* target) const {
    auto it = byTarget_.find(target);
    return it == byTarget_.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target) {
    if (!action || !target) return;
    if (action->getTarget()) {
        ENG_LOGW("runAction: this action already runs on a node; create one action per node");
        return;
    }
    Element* element = elementFor(target);
    if (!element) {
        // Each Element has its own allocation, so pointers in byTarget_ and in a running step
        // survive growth of elements_.
        elements_.push_back(std::make_unique<Element>());
        element = elements_.back().get();
        element->target = target;
        byTarget_[target] = element;
    }
    element->actions.emplace_back(action);
    if (inFrame_) startedThisFrame_.push_back(action);
    action->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    // An action that is not running has a null target, which is never a key in the map, so
    // removing it does nothing.
    Element* element = elementFor(action->getTarget());
    if (!element) return;
    for (auto& slot : element->actions) {
        if (slot.get() == action) {
            // The slot is emptied before stop() runs, so a nested removal cannot find the action
            // again; keep holds it alive until stop() returns.
            RefPtr<Action> keep = std::move(slot);
            slot = nullptr;
            dirty_ = true;
            keep->stop();
            return;
        }
    }
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
    if (Action* action = getActionByTag(tag, target)) removeAction(action);
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    Element* element = elementFor(target);
    if (!element) return;
    // stop() may start new actions on the same target; those survive.
    for (size_t i = 0, n = element->actions.size(); i < n; ++i) {
        // n was read before the loop: with two actions at the start, one added by stop() lands at
        // index 2 and is not reached.
        RefPtr<Action> keep = std::move(element->actions[i]);
        element->actions[i] = nullptr;
        if (keep) keep->stop();
    }
    dirty_ = true;
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    Element* element = elementFor(target);
    if (!element) return nullptr;
    for (const auto& action : element->actions) {
        if (action && action->getTag() == tag) return action.get();
    }
    return nullptr;
}

size_t ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
    Element* element = elementFor(target);
    if (!element) return 0;
    return static_cast<size_t>(std::count_if(element->actions.begin(), element->actions.end(),
                                             [](const auto& a) { return a != nullptr; }));
}

size_t ActionManager::numberOfEndingActionsInTarget(const Node* target) const {
    Element* element = elementFor(target);
    if (!element) return 0;
    return static_cast<size_t>(
        std::count_if(element->actions.begin(), element->actions.end(), [](const auto& a) {
            return a != nullptr && !a->isDone() && dynamic_cast<const FiniteTimeAction*>(a.get());
        }));
}

size_t ActionManager::totalRunningActions() const {
    size_t n = 0;
    for (const auto& [target, element] : byTarget_) n += numberOfRunningActionsInTarget(target);
    return n;
}

void ActionManager::targetDestroyed(const Node* target) {
    auto it = byTarget_.find(target);
    if (it == byTarget_.end()) return;
    Element* element = it->second;
    // Unmapped at once, because a new node may get the same address and must not inherit this
    // Element.
    byTarget_.erase(it);
    element->dead = true;
    element->target = nullptr;
    for (auto& slot : element->actions) {
        if (slot) slot->unbindTarget();  // without stop(): the node is dying
    }
    dirty_ = true;
}

// Inline into update(): it runs for every ticking node every frame.
[[gnu::always_inline]] inline void ActionManager::stepElement(Element& element, float dt) {
    RefPtr<Node> keep(element.target);
    for (size_t j = 0; j < element.actions.size(); ++j) {
        Action* action = element.actions[j].get();
        if (!action || startedThisFrame(action)) continue;
        // A step may remove its own action (from a call-back, or by removing the node).
        RefPtr<Action> hold(action);
        action->step(dt);
        if (element.actions[j] == action && !action->isEndless() && action->isDone()) {
            element.actions[j] = nullptr;
            dirty_ = true;
            action->stop();
        }
        // Nothing to stop for after the last action.
        if (j + 1 < element.actions.size() && (element.dead || !element.target->isTicking()))
            return;
    }
}

bool ActionManager::startedThisFrameSlow(const Action* action) const {
    return std::find(startedThisFrame_.begin(), startedThisFrame_.end(), action) !=
           startedThisFrame_.end();
}

void ActionManager::beginFrame() {
    startedThisFrame_.clear();
    inFrame_ = true;
}

void ActionManager::endFrame() {
    inFrame_ = false;
    startedThisFrame_.clear();
}

void ActionManager::update(float dt) {
    const bool ownFrame = !inFrame_;
    if (ownFrame) beginFrame();
    // Each element leads through its node and its actions to separate blocks of memory. The
    // next elements' blocks are requested a few elements ahead: the element, then its node
    // and its first action (further reads gained nothing measurable and cost instructions).
    for (size_t i = 0; i < elements_.size(); ++i) {
        const size_t count = elements_.size();
        if (i + 8 < count) __builtin_prefetch(elements_[i + 8].get());
        if (i + 4 < count) {
            const Element* ahead = elements_[i + 4].get();
            __builtin_prefetch(ahead->target);
            if (!ahead->actions.empty()) __builtin_prefetch(ahead->actions.front().get());
        }
        Element* element = elements_[i].get();
        if (element->dead || !element->target->isTicking()) continue;
        stepElement(*element, dt);
    }
    if (dirty_) sweep();
    if (ownFrame) endFrame();
}

void ActionManager::sweep() {
    // Dropping an action may destroy a node (a CallFunc holding it), which marks more work;
    // that is swept next time.
    dirty_ = false;
    for (auto& element : elements_) {
        std::erase_if(element->actions, [](const auto& a) { return !a; });
        if (!element->dead && !element->actions.empty()) continue;
        // A dead Element left the map in targetDestroyed() and no longer has a target to look up.
        if (!element->dead) byTarget_.erase(element->target);
        graveyard_.push_back(std::move(element));
    }
    std::erase_if(elements_, [](const auto& e) { return !e; });
    // Actions of dead targets are released here, once elements_ is compact again, because
    // destroying them may lead back into targetDestroyed().
    graveyard_.clear();
}

void ActionManager::removeAll() {
    for (auto& element : elements_) {
        for (auto& slot : element->actions) {
            if (slot) slot->unbindTarget();
        }
    }
    byTarget_.clear();
    std::vector<std::unique_ptr<Element>> doomed;
    // The actions are destroyed when doomed goes out of scope, by which time the manager is
    // already empty.
    doomed.swap(elements_);
    dirty_ = false;
}

}  // namespace eng
