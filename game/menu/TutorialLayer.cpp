/*
 * Draws the tutorial's veil and arrow as tagged children of the layer. lookOf turns a direction
 * into a rotation and a bobbing axis, and addArrow applies both to the picture. The veil sits at z
 * 1 and the arrow at z 3, so the arrow stays on top whichever is added first.
 */
#include "menu/TutorialLayer.h"

#include "engine/actions/MoveBy.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/render/Sprite.h"
#include "engine/scene/LayerColor.h"

namespace {
struct ArrowLook {
    float rotation;   // degrees clockwise from the picture's downward arrow
    bool vertical;    // bobbing up and down, else sideways
};

ArrowLook lookOf(kDirection direction) {
    switch (direction) {
        case kDirectionUp: return {180.0f, true};
        case kDirectionDown: return {0.0f, true};
        case kDirectionLeft: return {90.0f, false};
        case kDirectionRight: return {270.0f, false};
    }
    // Reached only by a value outside the four enumerators, which then gets the downward look.
    return {0.0f, true};
}
}  // namespace

TutorialLayer* TutorialLayer::create() { return eng::createWithInit<TutorialLayer>(); }

bool TutorialLayer::init() { return eng::Layer::init(); }

void TutorialLayer::addDarkLayer() {
    const eng::Size size = getContentSize();
    if (auto* veil = eng::LayerColor::create(eng::Color4B(0, 0, 0, 155), size.width, size.height)) {
        veil->setPosition(0, 0);
        addChild(veil, 1, kDarkLayerTag);
    }
}

void TutorialLayer::addArrow(const eng::Vec2& point, kDirection direction) {
    eng::Sprite* arrow = eng::Sprite::create(kArrowPicture);
    if (!arrow) return;
    const ArrowLook look = lookOf(direction);
    arrow->setPosition(point);
    arrow->setScale(kArrowScale);
    arrow->setRotation(look.rotation);
    const eng::Vec2 there = look.vertical ? eng::Vec2(0, kArrowBob) : eng::Vec2(-kArrowBob, 0);
    // The second move is the exact negative of the first, so each one-second cycle ends where it
    // began and the arrow does not drift away from its point.
    arrow->runAction(eng::RepeatForever::create(eng::Sequence::create(
        eng::MoveBy::create(0.5f, there), eng::MoveBy::create(0.5f, eng::Vec2(-there.x, -there.y)))));
    addChild(arrow, 3, kArrowTag);
}

void TutorialLayer::removeDarkLayer() { removeChildByTag(kDarkLayerTag); }

void TutorialLayer::removeArrow() { removeChildByTag(kArrowTag); }
