#pragma once
// A row of the treasure screen that claims jewels: the message-box picture with the present's
// name and a jewel icon. It remembers which present (or the push present) it stands for.
#include <string>

#include "engine/ui/MenuItemImage.h"
#include "treasure/TreasureRow.h"

class PresentGetBtn : public eng::MenuItemImage {
  public:
    static constexpr int kLabelTag = treasurerow::kLabelTag;
    static constexpr int kIconTag = treasurerow::kIconTag;
    /// The widest the text is drawn and the tallest the jewel icon is drawn, in design units.
    static constexpr float kTextMaxWidth = 200.0f;
    static constexpr float kIconMaxHeight = 50.0f;

    static PresentGetBtn* create(Callback callback, const std::string& text);
    template <class Target, class Owner, class Arg>
    static PresentGetBtn* create(Target* target, void (Owner::*handler)(Arg*),
                                 const std::string& text) {
        PresentGetBtn* item = create(Callback(), text);
        if (item) item->setTarget(target, handler);
        return item;
    }
    bool initWithText(Callback callback, const std::string& text);

    virtual const std::string& getPresentId() const { return presentId_; }
    virtual void setPresentId(const std::string& id) { presentId_ = id; }
    virtual int getPresentNum() const { return presentNum_; }
    virtual void setPresentNum(int jewels) { presentNum_ = jewels; }

  private:
    std::string presentId_;
    int presentNum_ = 0;
};
