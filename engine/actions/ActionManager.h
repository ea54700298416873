#pragma once
// Steps the running actions of every node, once per frame, for nodes that tick (running and
// not paused). Owned by the Director. Actions may start, stop or remove nodes from inside
// their own steps: removed actions are unbound at once and swept after the frame; actions
// started during a frame take their first step in the next one.
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/base/RefPtr.h"

namespace eng {

class Action;
class Node;

class ActionManager {
  public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    /// Starts `action` on `target` (retaining the action). An action already running is left
    /// alone.
    void addAction(Action* action, Node* target);
    /// Stops and drops one action.
    void removeAction(Action* action);
    void removeActionByTag(int tag, const Node* target);
    void removeAllActionsFromTarget(const Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    size_t numberOfRunningActionsInTarget(const Node* target) const;
    size_t totalRunningActions() const;
    /// Running actions of `target` that end by themselves (finite ones: not RepeatForever).
    size_t numberOfEndingActionsInTarget(const Node* target) const;

    /// The node is being destroyed: drop its actions without calling stop().
    void targetDestroyed(const Node* target);

    /// The Director brackets each frame with these: an action started between them (from an
    /// action, a hook, an update, a timer) takes its first step in the next frame, wherever
    /// its node comes in the order. update() outside such a bracket is a frame of its own.
    void beginFrame();
    void endFrame();

    /// One frame.
    void update(float dt);
    /// Forgets every action (Director::reset).
    void removeAll();

  private:
    struct Element;
    Element* elementFor(const Node* target) const;
    void stepElement(Element& element, float dt);
    /// Inline: asked for every action every frame, and nearly always answered by the empty list.
    bool startedThisFrame(const Action* action) const {
        return !startedThisFrame_.empty() && startedThisFrameSlow(action);
    }
    bool startedThisFrameSlow(const Action* action) const;
    void sweep();

    std::vector<std::unique_ptr<Element>> elements_;
    std::vector<std::unique_ptr<Element>> graveyard_;  // reused by sweep()
    std::unordered_map<const Node*, Element*> byTarget_;
    bool dirty_ = false;
    bool inFrame_ = false;
    // Actions started during the open frame (compared by address only, never dereferenced).
    std::vector<const Action*> startedThisFrame_;
};

}  // namespace eng
