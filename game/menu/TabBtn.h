#pragma once
// One tab of the hub's tab bar: a picture button that knows which screen it opens. Its anchor
// is its bottom-left corner; Japanese devices get the "_ja" picture.
#include <string>

#include "engine/ui/MenuItemImage.h"

/// The screen a tab opens; the values are the hub's layer states.
enum tabBtnIndex : int {
    kTabBtnStart = 0,
    kTabBtnArm = 1,
    kTabBtnCharacter = 2,
    kTabBtnGacha = 3,
    kTabBtnSetting = 5,
};

class TabBtn : public eng::MenuItemImage {
  public:
    /// Null when the tab's picture cannot be loaded (the log names it).
    template <class T>
    static TabBtn* create(T* target, void (T::*selector)(eng::Ref*), tabBtnIndex index) {
        TabBtn* tab = create(Callback(), index);
        if (tab) tab->setTarget(target, selector);
        return tab;
    }
    static TabBtn* create(Callback callback, tabBtnIndex index);

    virtual bool initWithTarget(Callback callback, tabBtnIndex index);
    virtual tabBtnIndex getTabBtnIndex() const { return tabBtnIndex_; }
    virtual void setTabBtnIndex(tabBtnIndex index) { tabBtnIndex_ = index; }

    /// "Icon_Tab_<index>.png", or "Icon_Tab_<index>_ja.png" on a Japanese device.
    static std::string pictureName(tabBtnIndex index);

  private:
    tabBtnIndex tabBtnIndex_ = kTabBtnStart;
};
