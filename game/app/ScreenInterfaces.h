#pragma once
// What the services need of the screens, declared here so that no service includes a screen:
// the alert box that GameController::showAlert shows, and the listeners of the server answers
// that a screen asked for. A screen implements one and registers it (the alert box) or hands it
// to the request that it makes (the answers).
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

namespace eng {
class FiniteTimeAction;
class Layer;
}  // namespace eng

/// Builds and opens the game's modal message box (GameController::showAlert's part below the
/// checks and the trace line).
class AlertPresenter {
  public:
    /// Adds the alert for `message` to `parent` at z `z`, centred in the window, and opens it.
    /// False (the presenter has logged why) when it cannot be made.
    virtual bool presentAlert(eng::FiniteTimeAction* okAction, eng::FiniteTimeAction* cancelAction,
                              eng::Layer* parent, const std::string& message, int alertType,
                              int z) = 0;

  protected:
    ~AlertPresenter() = default;
};

/// The treasure screen's side of its claims: the push present and a present of the list.
class PresentClaimListener {
  public:
    virtual void pushPresentGet(bool gettable) = 0;
    virtual void pushPresentFailed() = 0;
    virtual void presentGet(bool success, const std::string& message) = 0;
    virtual void presentFailed() = 0;

  protected:
    ~PresentClaimListener() = default;
};

/// The invitation dialog's side of a typed friend's id.
class InvitationListener {
  public:
    virtual void sendIdResult(bool success, int jewels, const std::string& message) = 0;

  protected:
    ~InvitationListener() = default;
};

/// The screen a request answers to: the listener and the screen's node, held until the answer
/// comes. The answer reaches the listener only while that node is still in the running scene,
/// so an answer for a screen that has gone (or a dialog that has closed) is dropped.
template <class Listener>
class AnswerTo {
  public:
    AnswerTo() = default;
    /// `screen` is a node that implements `Listener` (the screen that asks).
    template <class Screen>
    AnswerTo(Screen* screen) : node_(screen), listener_(screen) {}

    /// The listener while its screen is on the running scene, otherwise null.
    Listener* listener() const { return node_ && node_->isRunning() ? listener_ : nullptr; }

  private:
    eng::RefPtr<eng::Node> node_;
    Listener* listener_ = nullptr;
};
