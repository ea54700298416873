#pragma once
// The box shown over a paused battle: resume the run, end it (paid out like a defeat), or share
// the game with a screenshot of the battle.
#include "engine/scene/Layer.h"

namespace eng {
class Ref;
}

class PauseLayer : public eng::Layer {
public:
    static PauseLayer* create();
    bool init() override;

    void pressResumeGameBtn(eng::Ref* item);
    void pressGameEndBtn(eng::Ref* item);
    void pressTweetBtn(eng::Ref* item);
};
