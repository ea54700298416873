#pragma once
// A picture button with a centred caption, in the game's common look.
#include <string>

#include "engine/ui/MenuItemImage.h"

class ScaleLabelBMFont;

class LabelOnBtn : public eng::MenuItemImage {
public:
    static constexpr int kCaptionTag = 3;

    /// Null when the picture cannot be loaded (logged).
    static LabelOnBtn* create(const std::string& picture, const std::string& text, Callback callback);
    /// The handler may take Ref*, MenuItem* or the button's own type (see MenuItem::setTarget).
    template <class Target, class Owner, class Arg>
    static LabelOnBtn* create(const std::string& picture, const std::string& text, Target* target,
                              void (Owner::*handler)(Arg*)) {
        LabelOnBtn* item = create(picture, text, Callback());
        if (item) item->setTarget(target, handler);
        return item;
    }
    bool initWithTarget(const std::string& picture, const std::string& text, Callback callback);

    virtual ScaleLabelBMFont* getlbl() const { return lbl_; }
    virtual void setlbl(ScaleLabelBMFont* l) { lbl_ = l; }

private:
    ScaleLabelBMFont* lbl_ = nullptr;  // a child of the button
};
