#pragma once
// The treasure screen of the settings (the hub's layer state 6): a scrolling list of what can
// be turned into jewels - the push present, cross-promotion apps, the player's own invitation
// id (pressing it shares the id), the invitation dialog, the server's presents - and a back
// row. A claim removes the list and disables the hub's tabs until its answer has been shown in
// an OK-only alert, whose OK rebuilds the list.
#include <string>

#include "engine/scene/Layer.h"

namespace eng {
class Ref;
}

class SettingTeasureLayer : public eng::Layer {
  public:
    enum Tag {
        kTagMenu = 1,    // the list's MenuEx inside the scroll view, z 1
        kTagScroll = 2,  // the ScrollViewEx, z 1
        kTagInput = 3,   // the invitation dialog while it is open, z 3
    };
    /// Tags of the rows in the list's menu.
    enum RowTag {
        kRowApp = 5,           // an AppToAppBtn
        kRowClaim = 6,         // the push present, the invitation input, each present
        kRowInvitationId = 7,  // the player's own id
        kRowBack = 9,
    };
    /// Rows the content height always counts: the id, the invitation input and the back row.
    static constexpr int kFixedRows = 3;

    static SettingTeasureLayer* create();
    bool init() override;
    void onEnterTransitionDidFinish() override;

    virtual const std::string& getPressPresentId() const { return pressPresentId_; }
    virtual void setPressPresentId(const std::string& id) { pressPresentId_ = id; }

    /// Rebuilds the list from the saved offers, presents and parameters; enables the tabs.
    void installBtn();
    /// Enables or disables the hub's tabs.
    void setControll(bool enabled);

    void pressPushPresentBtn(eng::Ref* item);
    void pressAppToAppBtn(eng::Ref* item);
    void pressInvitationIdPostBtn(eng::Ref* item);
    void pressInvitationIdInputBtn(eng::Ref* item);
    void pressInvitationIdPresentGetBtn(eng::Ref* item);
    void pressBackBtn(eng::Ref* item);

    /// The server's answer to the push-present claim. Ignored unless that claim is waiting.
    void pushPresentGet(bool gettable);
    /// The push-present claim got no usable answer: the player is told the server could not be
    /// reached, nothing is written, and the push present stays on offer.
    void pushPresentFailed();
    /// The server's answer to the present claim: granted, or refused with `message` (the
    /// present leaves the list either way). Ignored unless a present claim is waiting.
    void presentGet(bool success, const std::string& message);
    /// The present claim got no usable answer (no connection, time-out, server fault, garbled
    /// body): the player is told, nothing is written, and the present stays on offer.
    void presentFailed();

    /// The invitation dialog (child tag 3), or null.
    eng::Layer* getModalLayer();
    /// True while a claim has been sent and its answer has not arrived.
    bool isWaitingForAnswer() const { return waiting_ != Waiting::None; }

  private:
    enum class Waiting { None, PushPresent, Present };

    void removeList();
    /// An OK-only alert whose OK rebuilds the list.
    void alertThenList(const std::string& message);
    bool takeAnswer(Waiting expected, const char* what);

    std::string pressPresentId_;
    Waiting waiting_ = Waiting::None;
};
