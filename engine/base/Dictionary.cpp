/*
 * Keeps the entries in a list, which gives the order, and a map from each key to its list
 * position, which gives fast lookup. Every change must update both. List iterators stay valid
 * while other entries come and go, so the map can store them.
 */
#include "engine/base/Dictionary.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/String.h"

namespace eng {

Dictionary* Dictionary::create() { return createWithInit<Dictionary>(); }

void Dictionary::setObject(Ref* object, const std::string& key) {
    if (!object) {
        removeObjectForKey(key);
        return;
    }
    RefPtr<Ref> keep(object);  // `object` may be the value being replaced
    // Removing first and appending after is what moves a replaced key: with keys a, b, setting a
    // again gives b, a.
    removeObjectForKey(key);
    entries_.push_back(Entry{key, keep});
    index_[key] = std::prev(entries_.end());
}

void Dictionary::setString(const std::string& text, const std::string& key) {
    setObject(String::create(text), key);
}

void Dictionary::removeObjectForKey(const std::string& key) {
    auto found = index_.find(key);
    if (found == index_.end()) return;
    entries_.erase(found->second);
    index_.erase(found);
}

void Dictionary::removeAllObjects() {
    index_.clear();
    entries_.clear();
}

Ref* Dictionary::objectForKey(const std::string& key) const {
    auto found = index_.find(key);
    return found == index_.end() ? nullptr : found->second->value.get();
}

String* Dictionary::stringForKey(const std::string& key) const {
    return dynamic_cast<String*>(objectForKey(key));
}

std::vector<std::string> Dictionary::allKeys() const {
    std::vector<std::string> keys;
    keys.reserve(entries_.size());
    for (const auto& entry : entries_) keys.push_back(entry.key);
    return keys;
}

void Dictionary::setObjectsFrom(const Dictionary& other) {
    // Copying from itself would erase the entry the loop stands on and invalidate its iterator.
    if (&other == this) return;
    for (const auto& entry : other.entries_) setObject(entry.value.get(), entry.key);
}

}  // namespace eng
