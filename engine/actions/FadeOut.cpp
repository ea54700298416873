#include "engine/actions/FadeOut.h"

#include "engine/base/AutoreleasePool.h"

namespace eng {

FadeOut* FadeOut::create(float duration) { return createWithInit<FadeOut>(duration); }

void FadeOut::startWithTarget(Node* target) {
    FadeTo::startWithTarget(target);
    from_ = 255;
}

}  // namespace eng
