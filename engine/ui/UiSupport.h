#pragma once
// Small helpers the widgets share: the create() pattern for initialisers with their own names,
// the on-screen visibility test, and a node rectangle's bounds in world space.
#include <algorithm>

#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

namespace eng {

/// Constructs, runs the initialiser, hands the object to the autorelease pool; a failed
/// initialiser destroys the object and yields null.
template <class T, class Init>
T* createInitialized(Init&& initialise) {
    T* object = new T();
    if (!initialise(object)) {
        object->release();
        return nullptr;
    }
    object->autorelease();
    return object;
}

/// True when the node and every ancestor are visible.
inline bool isVisibleOnScreen(const Node* node) {
    for (; node; node = node->getParent()) {
        if (!node->isVisible()) return false;
    }
    return true;
}

/// The axis-aligned bounds of the rectangle (0, 0, size) under `toWorld`.
inline Rect worldBounds(const AffineTransform& toWorld, const Size& size) {
    const Vec2 corners[] = {toWorld.apply(Vec2(0, 0)), toWorld.apply(Vec2(size.width, 0)),
                            toWorld.apply(Vec2(0, size.height)),
                            toWorld.apply(Vec2(size.width, size.height))};
    float minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
    for (const Vec2& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

}  // namespace eng
