/*
 * Passes a key press to the modal delegate alone, or else walks the registered delegates by index.
 * dispatching_ counts the walks in progress, nested ones included. While it is above zero, a
 * removed delegate leaves a null slot so that the indexes stay put, and the outermost walk erases
 * the nulls when it ends.
 */
#include "engine/input/KeypadDispatcher.h"

#include <algorithm>

#include "engine/base/RefPtr.h"
#include "engine/input/KeypadDelegate.h"

namespace eng {

void KeypadDispatcher::addDelegate(KeypadDelegate* delegate) {
    // A delegate removed and added again during a delivery gets a new slot at the end, so that
    // delivery does not reach it there.
    if (delegate && !hasDelegate(delegate)) delegates_.push_back(delegate);
}

void KeypadDispatcher::removeDelegate(KeypadDelegate* delegate) {
    if (modal_ == delegate) modal_ = nullptr;
    for (auto& d : delegates_) {
        if (d == delegate) d = nullptr;
    }
    if (dispatching_ == 0) std::erase(delegates_, nullptr);
}

void KeypadDispatcher::removeAllDelegates() {
    modal_ = nullptr;
    std::fill(delegates_.begin(), delegates_.end(), nullptr);
    if (dispatching_ == 0) delegates_.clear();
}

bool KeypadDispatcher::hasDelegate(const KeypadDelegate* delegate) const {
    return std::find(delegates_.begin(), delegates_.end(), delegate) != delegates_.end();
}

template <class F>
void KeypadDispatcher::deliver(F call) {
    if (KeypadDelegate* modal = modal_) {
        if (!modal->acceptsKeys()) return;
        RefPtr<Ref> keep(dynamic_cast<Ref*>(modal));
        call(modal);
        return;
    }
    ++dispatching_;
    // Delegates added during the delivery wait for the next key press.
    for (size_t i = 0, n = delegates_.size(); i < n; ++i) {
        KeypadDelegate* delegate = delegates_[i];
        if (!delegate || !delegate->acceptsKeys()) continue;
        // A delegate that is also a Ref may lose its last other reference inside the callback, so
        // keep holds it until the call returns. For other delegates the cast gives null and
        // nothing is held.
        RefPtr<Ref> keep(dynamic_cast<Ref*>(delegate));
        call(delegate);
    }
    if (--dispatching_ == 0) std::erase(delegates_, nullptr);
}

void KeypadDispatcher::backClicked() {
    deliver([](KeypadDelegate* d) { d->keyBackClicked(); });
}

void KeypadDispatcher::menuClicked() {
    deliver([](KeypadDelegate* d) { d->keyMenuClicked(); });
}

}  // namespace eng
