#pragma once
// A bitmap-font label that squeezes itself horizontally to stay within a width limit. Once
// squeezed it is not widened again when its text gets shorter.
#include <string>

#include "engine/render/LabelBMFont.h"

class ScaleLabelBMFont : public eng::LabelBMFont {
public:
    static ScaleLabelBMFont* create(const std::string& text, const std::string& fontFile, float limitWidth,
                                    float scale);
    using eng::LabelBMFont::init;
    virtual bool init(const std::string& text, const std::string& fontFile, float limitWidth, float scale);

    virtual float getLimitWidth() const { return limitWidth_; }
    virtual void setLimitWidth(float w) { limitWidth_ = w; }
    virtual float getCurrentScale() const { return currentScale_; }
    virtual void setCurrentScale(float s) { currentScale_ = s; }

    /// The squeeze every width-limited label applies after its layout: when the text at
    /// `currentScale` is wider than `limitWidth`, the horizontal scale becomes limit / width.
    /// A limit of 0 or less means none.
    static void applyWidthLimit(eng::LabelBMFont& label, float limitWidth, float currentScale);

protected:
    void updateLabel() override;

private:
    float limitWidth_ = 0;
    float currentScale_ = 1;
};
