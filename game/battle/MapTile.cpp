/*
 * Makes a floor sprite and, on a random draw below 5 out of 100, centres one of two decorations on
 * it; a missing decoration leaves the tile plain.
 */
#include "battle/MapTile.h"

#include <cstdio>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Platform.h"

MapTile* MapTile::create() { return eng::createWithInit<MapTile>(); }

bool MapTile::init() {
    if (!initWithSpriteFrameName("Map_Tile_0.png")) return false;
    if (eng::platform::arc4random() % 100 < 5) {
        char name[64];
        snprintf(name, sizeof name, "Map_Parts_%u.png", eng::platform::arc4random() & 1u);
        if (auto* part = eng::Sprite::createWithSpriteFrameName(name)) {
            const eng::Size size = getContentSize();
            part->setPosition(size.width / 2, size.height / 2);
            addChild(part, 1, 1);
        }
    }
    // MapTexture places tiles by their lower left corner.
    setAnchorPoint(eng::Vec2(0, 0));
    return true;
}
