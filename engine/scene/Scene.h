#pragma once
// The root of what the Director shows; its content size is the window size (320 × 568).
#include "engine/scene/Node.h"

namespace eng {

class Scene : public Node {
  public:
    static Scene* create();
    bool init() override;
};

}  // namespace eng
