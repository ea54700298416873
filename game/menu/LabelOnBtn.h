#pragma once
// A picture button with a centred caption, in the game's common look.
#include <string>

#include "engine/ui/MenuItemImage.h"

class ScaleLabelBMFont;

class LabelOnBtn : public eng::MenuItemImage {
public:
    static constexpr int kCaptionTag = 3;

    static LabelOnBtn* create(const std::string& picture, const std::string& text, Callback callback);
    template <class T>
    static LabelOnBtn* create(const std::string& picture, const std::string& text, T* target,
                              void (T::*handler)(eng::Ref*)) {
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
