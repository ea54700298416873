/*
 * Builds the ground of a battle and moves it. Each frame update() lowers the whole node, and the
 * layers for monsters, shots and boxes are its children, so they travel along without code of
 * their own. When the scroll length is used up, the scroll stops itself and hands over to the
 * running battle. Drawing uses a position rounded for the moment, while the exact one stays the
 * basis for scrolling and for the progress value.
 */
#include "battle/MapTexture.h"

#include <cmath>

#include "actors/BattleContext.h"
#include "app/GameController.h"
#include "battle/MapTile.h"
#include "engine/actions/MoveBy.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"

namespace {
// 240 rows of 7 tiles make 10560 units, twice the scroll length, so there is still floor above the
// window's lower edge when the scroll ends.
constexpr int kTileCount = 1680;
constexpr float kTileSize = 44.0f;
constexpr float kLeftMargin = 6.0f;
}  // namespace

MapTexture* MapTexture::create(bool isBoss) { return eng::createWithInit<MapTexture>(isBoss); }

bool MapTexture::init(bool isBoss) {
    if (!eng::Node::init()) return false;
    speed_ = 120;
    columns_ = 7;
    texNode_ = eng::SpriteBatchNode::create("Map.png", kTileCount);
    if (!texNode_) return false;
    texNode_->setPosition(0, 0);
    if (!isBoss) {
        for (int i = 0; i < kTileCount; ++i) {
            MapTile* tile = MapTile::create();
            if (!tile) return false;
            // Tiles are laid row by row from the bottom: tile 9 is column 2 of row 1, at x = 6 +
            // 88 = 94 and y = 44.
            tile->setPosition(kLeftMargin + kTileSize * static_cast<float>(i % columns_),
                              kTileSize * static_cast<float>(i / columns_));
            texNode_->addChild(tile, 1, 1);
        }
    } else {
        const eng::Size win = eng::Director::getInstance()->getWinSize();
        eng::Sprite* background = eng::Sprite::createWithSpriteFrameName("Background_1.png");
        if (!background) return false;
        // Lines the picture's top edge up with the window's, whatever its height.
        background->setPosition(win.width / 2,
                                win.height - background->getContentSize().height / 2);
        texNode_->addChild(background, 1, 1);
    }
    addChild(texNode_, 2, 2);

    enemyAtackNode_ = eng::Node::create();
    enemyNode_ = eng::Node::create();
    treasureNode_ = eng::Node::create();
    for (eng::Node* layer : {enemyAtackNode_, enemyNode_, treasureNode_}) layer->setPosition(0, 0);
    addChild(enemyAtackNode_, 3, 4);
    addChild(enemyNode_, 4, 3);
    addChild(treasureNode_, 5, 5);
    // There is no gate until the battle scene sets one.
    wall_ = nullptr;
    return true;
}

void MapTexture::scrollStart() { scheduleUpdate(); }

void MapTexture::scrollStop() { unscheduleUpdate(); }

void MapTexture::update(float dt) { scrollMap(dt); }

void MapTexture::scrollMap(float dt) {
    // speed rows of 44 units per 20 s; a zero frame moves nothing.
    const float step = dt > 0 ? (static_cast<float>(speed_) * kTileSize) / (20.0f / dt) : 0.0f;
    setPosition(getPositionX(), getPositionY() - step);
    if (getPositionY() <= -kScrollLength) {
        // Stopping before the hand-over makes it happen once; otherwise each further frame would
        // start it again.
        scrollStop();
        if (BattleContext* scene = runningBattle()) {
            scene->startBossBattle();
        }
    }
}

void MapTexture::visit(eng::Renderer& renderer, const eng::AffineTransform& parentToWorld) {
    const eng::Vec2 zero = renderer.toPixels(eng::Vec2(0, 0)),
                    unit = renderer.toPixels(eng::Vec2(1, 1));
    // Pixel rows count downwards while world y goes up, hence the swapped subtraction for y.
    const float perUnitX = unit.x - zero.x, perUnitY = zero.y - unit.y;
    auto snap = [](float world, float perUnit) {
        // At 2 pixels per unit, -4.4 becomes -8.8, rounds to -9 and comes back as -4.5. A scale of
        // zero is passed through undivided.
        return perUnit > 0 ? std::round(world * perUnit) / perUnit : world;
    };
    // The field's world origin moved onto the pixel grid; with the map at the scene's origin
    // (its place in the battle) the world and the local position are the same numbers, so the
    // tiles' corners land exactly on pixel edges.
    const eng::Vec2 position = getPosition();
    const eng::AffineTransform toWorld = getNodeToParentTransform().then(parentToWorld);
    const float offsetX = toWorld.tx - position.x, offsetY = toWorld.ty - position.y;
    setPosition(snap(toWorld.tx, perUnitX) - offsetX, snap(toWorld.ty, perUnitY) - offsetY);
    eng::Node::visit(renderer, parentToWorld);
    // The exact position must come back after drawing, or the rounding would add up and change the
    // scroll speed.
    setPosition(position);
}

void MapTexture::clash() { runAction(eng::MoveBy::create(0.4f, eng::Vec2(0, 250))); }

// Cuts off the fraction: a position of -2640 gives 500.
int MapTexture::getMeter() const {
    return static_cast<int>(-getPositionY() / kScrollLength * 1000.0f);
}
