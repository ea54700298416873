#pragma once
// Small helpers the widgets share: the create() pattern for initialisers with their own names,
// and the on-screen visibility test.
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

}  // namespace eng
