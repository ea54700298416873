#include "engine/actions/FadeIn.h"

#include "engine/base/AutoreleasePool.h"

namespace eng {

FadeIn* FadeIn::create(float duration) { return createWithInit<FadeIn>(duration); }

void FadeIn::startWithTarget(Node* target) {
    FadeTo::startWithTarget(target);
    from_ = 0;
}

}  // namespace eng
