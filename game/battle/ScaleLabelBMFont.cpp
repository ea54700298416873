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
    applyWidthLimit(*this, limitWidth_, currentScale_);
}

void ScaleLabelBMFont::applyWidthLimit(eng::LabelBMFont& label, float limitWidth, float currentScale) {
    const float width = label.getContentSize().width;
    if (limitWidth <= 0 || width <= 0) return;
    if (limitWidth < width * currentScale) {
        const float squeezed = limitWidth / width;
        // Only on a change: setting the scale lays the text out again, which comes back here.
        // Nothing widens the label again when its text gets shorter.
        if (label.getScaleX() != squeezed) label.setScaleX(squeezed);
    }
}
