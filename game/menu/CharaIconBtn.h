#pragma once
// A companion's icon button: the icon box with the still figure, its level once unlocked, the
// shadow of the hidden companion while it is locked, and a star on the equipped companion.
// The start tab shows the equipped companion with it; the companion screen's grid too.
#include "engine/ui/MenuItemImage.h"

class CharaIconBtn : public eng::MenuItemImage {
  public:
    static constexpr int kLabelTag = 3;
    static constexpr int kFigureTag = 4;
    /// The companion shown only as a shadow until it is unlocked.
    static constexpr int kHiddenCharaId = 8;

    template <class T>
    static CharaIconBtn* create(T* target, void (T::*selector)(eng::Ref*), int charaId) {
        CharaIconBtn* button = create(Callback(), charaId);
        if (button) button->setTarget(target, selector);
        return button;
    }
    /// Null when "Box_IconBox.png" cannot be loaded.
    static CharaIconBtn* create(Callback callback, int charaId);
    virtual bool initWithTarget(Callback callback, int charaId);

    virtual int getcharaId() const { return charaId_; }
    virtual void setcharaId(int id) { charaId_ = id; }

  private:
    int charaId_ = 0;
};
