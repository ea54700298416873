/*
 * Wraps a function as an instant action, so it runs at most once per start.
 */
#include "engine/actions/CallFunc.h"

#include "engine/base/AutoreleasePool.h"

namespace eng {

CallFunc* CallFunc::create(std::function<void()> function) {
    return create(nullptr, std::move(function));
}

CallFunc* CallFunc::create(Ref* keepAlive, std::function<void()> function) {
    return createWithInit<CallFunc>(keepAlive, std::move(function));
}

bool CallFunc::init(Ref* keepAlive, std::function<void()> function) {
    // Null from the plain create() form, in which case no object is retained.
    keepAlive_ = keepAlive;
    function_ = std::move(function);
    return true;
}

void CallFunc::execute() {
    // An empty function is skipped; calling it would throw.
    if (function_) function_();
}

}  // namespace eng
