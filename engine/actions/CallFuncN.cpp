/*
 * Wraps a function that receives target_ as it stands when the action executes; an empty function
 * is skipped.
 */
#include "engine/actions/CallFuncN.h"

#include "engine/base/AutoreleasePool.h"

namespace eng {

CallFuncN* CallFuncN::create(std::function<void(Node*)> function) {
    return createWithInit<CallFuncN>(std::move(function));
}

bool CallFuncN::init(std::function<void(Node*)> function) {
    function_ = std::move(function);
    return true;
}

void CallFuncN::execute() {
    if (function_) function_(target_);
}

}  // namespace eng
