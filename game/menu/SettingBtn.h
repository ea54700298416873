#pragma once
// A wide list button of the settings and treasure screens: the message-box picture with a
// caption, and optionally an icon at its left end (the caption then starts a quarter in).
#include <string>

#include "engine/ui/MenuItemImage.h"

class SettingBtn : public eng::MenuItemImage {
public:
    static constexpr int kIconTag = 3;
    static constexpr int kCaptionTag = 5;
    /// The widest an icon is drawn, in design units; wider ones are scaled down to it.
    static constexpr float kIconMaxWidth = 50.0f;

    /// `icon` is a picture file, or null (or empty) for a button with a centred caption.
    static SettingBtn* create(Callback callback, const std::string& text, const char* icon);
    template <class Target, class Owner, class Arg>
    static SettingBtn* create(Target* target, void (Owner::*handler)(Arg*), const std::string& text,
                              const char* icon) {
        SettingBtn* item = create(Callback(), text, icon);
        if (item) item->setTarget(target, handler);
        return item;
    }

    bool initWithTarget(Callback callback, const std::string& text, const char* icon);
};
