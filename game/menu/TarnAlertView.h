#pragma once
// The game's one modal message box: a dimming veil, a framed picture with the message, and OK
// (type 1) or OK and CANCEL (type 0). What a button does is an engine action supplied by the
// caller, so the alert knows nothing of who opened it. Shown through GameController::showAlert.
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"

namespace eng {
class FiniteTimeAction;
class LabelBMFont;
class Node;
class Sprite;
}  // namespace eng

class TarnAlertView : public eng::Layer {
  public:
    /// Children the screens and tests find again.
    static constexpr int kPictureTag = 2;
    static constexpr int kMenuTag = 3;
    /// Inside the menu: the buttons.
    static constexpr int kOkButtonTag = 1;
    static constexpr int kCancelButtonTag = 2;

    /// Makes this box the one GameController::showAlert opens.
    static void registerAsAlertPresenter();

    /// alertType 0: OK and CANCEL; 1: OK only. `hostLayer` is the layer the alert is added to
    /// (its touch priority is the base of the alert's); either action may be null.
    static TarnAlertView* create(eng::FiniteTimeAction* okAction,
                                 eng::FiniteTimeAction* cancelAction, eng::Layer* hostLayer,
                                 const std::string& message, int alertType);

    virtual bool init(eng::FiniteTimeAction* okAction, eng::FiniteTimeAction* cancelAction,
                      eng::Layer* hostLayer, const std::string& message, int alertType);

    /// Makes the alert modal (it swallows every touch at the host's priority - 1, its buttons
    /// are served at the host's priority - 2) and plays the opening animation.
    void show();

    void pressOkBtn();
    void pressNoBtn();

    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void onEnter() override;
    void onExit() override;
    ~TarnAlertView() override;

    /// The alerts in a running scene, oldest first, so that a bot or a test finds the open one
    /// without walking the whole scene. Only compared and read; the scene owns them.
    static const std::vector<TarnAlertView*>& runningAlerts();

    /// The message label fitted into `room` units of height above the buttons: unchanged when it
    /// fits at its scale of 0.9, otherwise shrunk on both axes and wrapped wider in proportion.
    static void fitMessage(eng::LabelBMFont& label, float wrapWidth, float room);
    /// The message wrapped at the narrowest width that keeps its number of lines, so that its
    /// lines come out about even (nothing left alone on the last line).
    static void balanceLines(eng::LabelBMFont& label);

  private:
    void close(eng::FiniteTimeAction* action);
    /// The highest top edge of the buttons in the picture's coordinates.
    static float buttonsTop(const eng::Node& menu);

    // The host owns the alert as its child, so the alert only points back at it.
    eng::Layer* hostLayer_ = nullptr;
    eng::RefPtr<eng::FiniteTimeAction> okAction_;
    eng::RefPtr<eng::FiniteTimeAction> cancelAction_;
    bool closing_ = false;
};
