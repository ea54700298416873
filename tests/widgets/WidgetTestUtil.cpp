/*
 * Gives widget tests a one-colour node to place in a scene, a way to render a node tree offscreen,
 * and a way to look up single pixels. A test passes its root to drawOffscreen and hands the
 * resulting surface to pixelAt, which converts from y-up design points to rows counted from the
 * top.
 */
#include "WidgetTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Node.h"

namespace widgettest {
namespace {
class Fill : public eng::Node {
  public:
    eng::Color4B color;
    void draw(eng::Renderer& renderer, const eng::AffineTransform& toWorld) override {
        // Min and abs sort the transformed corners, since a flipping transform swaps them.
        eng::Vec2 a = toWorld.apply(eng::Vec2(0, 0));
        eng::Vec2 b = toWorld.apply(eng::Vec2(getContentSize().width, getContentSize().height));
        renderer.fillRect(eng::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x),
                                    std::abs(b.y - a.y)),
                          color);
    }
};
}  // namespace

eng::SurfacePtr drawOffscreen(eng::Node* root) {
    auto renderer = eng::Renderer::createOffscreen(320, 568);
    if (!renderer) {
        // Records a failure without ending the test, so callers still receive null.
        ADD_FAILURE() << "no offscreen renderer";
        return nullptr;
    }
    renderer->beginFrame(eng::Color4B(0, 0, 0, 255));
    root->visit(*renderer, eng::AffineTransform::identity());
    return renderer->readPixels();
}

eng::Color4B pixelAt(SDL_Surface* s, float x, float y) {
    // Truncation suits pixel centres: y 567.5 reads row 0 and y 0.5 reads row 567.
    return testsupport::pixelAt(s, static_cast<int>(x), static_cast<int>(568 - y));
}

eng::Node* makeFill(eng::Color4B color, eng::Size size) {
    Fill* fill = eng::createWithInit<Fill>();
    fill->color = color;
    fill->setContentSize(size);
    return fill;
}

}  // namespace widgettest
