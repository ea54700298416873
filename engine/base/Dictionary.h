#pragma once
// A string-keyed dictionary of engine objects that remembers the order of its keys: keys are
// iterated in the order they were set, and a key whose value is replaced moves to the end.
// Values are retained while held. Lookups of missing keys give null.
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace eng {

class String;

class Dictionary : public Ref {
public:
    struct Entry {
        std::string key;
        RefPtr<Ref> value;
    };

    /// An empty, autoreleased dictionary.
    static Dictionary* create();

    /// Stores `object` (retained) under `key`, which becomes the last key. A null object
    /// removes the key.
    void setObject(Ref* object, const std::string& key);
    /// Stores a new String holding `text` under `key` (same ordering rule as setObject).
    void setString(const std::string& text, const std::string& key);
    void removeObjectForKey(const std::string& key);
    void removeAllObjects();

    /// The object stored under `key`, or null.
    Ref* objectForKey(const std::string& key) const;
    /// The String stored under `key`, or null when the key is missing or holds another type.
    String* stringForKey(const std::string& key) const;
    bool hasKey(const std::string& key) const { return index_.count(key) != 0; }

    size_t count() const { return entries_.size(); }
    /// The keys in iteration order.
    std::vector<std::string> allKeys() const;
    /// Entries in iteration order (key, value).
    const std::list<Entry>& entries() const { return entries_; }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

    /// Sets every entry of `other` in its order, as setObject would one by one.
    void setObjectsFrom(const Dictionary& other);

    Dictionary() = default;  // for createWithInit; use create()
    virtual bool init() { return true; }

private:
    std::list<Entry> entries_;
    std::unordered_map<std::string, std::list<Entry>::iterator> index_;
};

}  // namespace eng
