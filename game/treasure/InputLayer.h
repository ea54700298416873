#pragma once
// The invitation dialog over the treasure screen: a dimmed window with an 8-character edit box
// for a friend's invitation id, a send and a close button. It claims every touch that begins
// while it is shown, so nothing underneath reacts.
#include <string>

#include "app/ScreenInterfaces.h"
#include "engine/scene/Layer.h"
#include "engine/ui/EditBox.h"

/// The screen that opens the dialog (the treasure screen): it rebuilds its list when the dialog
/// closes.
class InvitationDialogHost {
  public:
    virtual void installBtn() = 0;

  protected:
    ~InvitationDialogHost() = default;
};

class InputLayer : public eng::Layer, public eng::EditBoxDelegate, public InvitationListener {
  public:
    enum Tag {
        kTagLabel = 1,    // z 2
        kTagEditBox = 2,  // z 2
        kTagBox = 3,      // the frame picture, z 1
        kTagMenu = 4,     // z 0, the send and close buttons
    };
    enum ButtonTag { kSendButton = 1, kCloseButton = 2 };
    /// The longest invitation id that can be typed.
    static constexpr int kMaxIdLength = 8;

    static InputLayer* create();
    bool init() override;
    void onEnter() override;
    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;

    /// Sends the typed id; the buttons and the box stop taking touches until the answer.
    void sendId(eng::Ref* item = nullptr);
    /// The server's answer: on success the jewels are paid and "Invitation" set. Either way an
    /// alert shows `message`; its OK closes the dialog. Ignored unless an id was sent.
    void sendIdResult(bool success, int jewels, const std::string& message) override;
    /// Closes the dialog; the treasure screen rebuilds its list and enables the tabs.
    void close(eng::Ref* item = nullptr);

    eng::EditBox* getEditBox();
    bool isWaitingForAnswer() const { return sent_; }

    void editBoxTextChanged(eng::EditBox* editBox, const std::string& text) override;
    void editBoxReturn(eng::EditBox* editBox) override;

  private:
    bool sent_ = false;
};
