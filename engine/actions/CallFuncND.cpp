/*
 * Stores a callable and an opaque pointer, and on execution hands the pointer to the callable
 * together with the node; an empty callable is skipped.
 */
#include "engine/actions/CallFuncND.h"

#include "engine/base/AutoreleasePool.h"

namespace eng {

CallFuncND* CallFuncND::create(std::function<void(Node*, void*)> function, void* data) {
    return createWithInit<CallFuncND>(std::move(function), data);
}

bool CallFuncND::init(std::function<void(Node*, void*)> function, void* data) {
    function_ = std::move(function);
    data_ = data;
    return true;
}

void CallFuncND::execute() {
    if (function_) function_(target_, data_);
}

}  // namespace eng
