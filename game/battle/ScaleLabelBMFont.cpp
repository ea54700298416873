#include "battle/ScaleLabelBMFont.h"

#include "engine/base/AutoreleasePool.h"

ScaleLabelBMFont* ScaleLabelBMFont::create(const std::string& text, const std::string& fontFile,
                                           float limitWidth, float scale) {
    return eng::createWithInit<ScaleLabelBMFont>(text, fontFile, limitWidth, scale);
}

bool ScaleLabelBMFont::init(const std::string& text, const std::string& fontFile, float limitWidth,
                            float scale) {
    // The limit is stored before the first layout so that the layout hook can apply it.
    limitWidth_ = 0;
    currentScale_ = scale;
    if (!eng::LabelBMFont::initWithString(text, fontFile, 0, eng::TextAlignment::Left)) return false;
    limitWidth_ = limitWidth;
    currentScale_ = scale;
    setScale(currentScale_);
    return true;
}

void ScaleLabelBMFont::updateLabel() {
    eng::LabelBMFont::updateLabel();
    const float width = getContentSize().width;
    if (limitWidth_ <= 0 || width <= 0) return;
    if (limitWidth_ < width * currentScale_) {
        const float squeezed = limitWidth_ / width;
        // Only on a change, so that setting the scale does not lay the text out for ever.
        if (getScaleX() != squeezed) setScaleX(squeezed);
    }
}
