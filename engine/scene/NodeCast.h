#pragma once
// dynamic_cast for the hot paths that test a node's class every frame (a field's monsters,
// shots and boxes, the running screen). A node whose class is exactly T is cast by comparing
// its type_info with T's, without the walk through the class tree that dynamic_cast does and
// the name comparisons of that walk; any other node gets dynamic_cast. Same answers, always.
#include <type_traits>
#include <typeinfo>

namespace eng {

template <class T, class From>
T* nodeCast(From* node) {
    static_assert(std::is_polymorphic_v<From> && std::is_base_of_v<From, T>);
    if (!node) return nullptr;
    // One type_info object per class in a program linked statically, so equal addresses mean
    // equal classes; unequal addresses may still be the same class across shared objects, and
    // dynamic_cast decides those.
    if (&typeid(*node) == &typeid(T)) return static_cast<T*>(node);
    return dynamic_cast<T*>(node);
}

template <class T, class From>
const T* nodeCast(const From* node) {
    return nodeCast<T>(const_cast<From*>(node));
}

}  // namespace eng
