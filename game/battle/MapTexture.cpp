#include "battle/MapTexture.h"

#include "app/GameController.h"
#include "battle/MainScene.h"
#include "battle/MapTile.h"
#include "engine/actions/MoveBy.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"

namespace {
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
            tile->setPosition(kLeftMargin + kTileSize * static_cast<float>(i % columns_),
                              kTileSize * static_cast<float>(i / columns_));
            texNode_->addChild(tile, 1, 1);
        }
    } else {
        const eng::Size win = eng::Director::getInstance()->getWinSize();
        eng::Sprite* background = eng::Sprite::createWithSpriteFrameName("Background_1.png");
        if (!background) return false;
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
        scrollStop();
        if (auto* scene = dynamic_cast<MainScene*>(GameController::sharedInstance()->getRunningScene())) {
            scene->startBossBattle();
        }
    }
}

void MapTexture::clash() { runAction(eng::MoveBy::create(0.4f, eng::Vec2(0, 250))); }

int MapTexture::getMeter() const {
    return static_cast<int>(-getPositionY() / kScrollLength * 1000.0f);
}
