#pragma once
// One table row as an ordered dictionary of column texts (key = column name). Integers are
// kept as "%d", reals as "%f", texts unchanged; "id" holds the integer primary key. An entity
// without "id" is a row not stored yet, or a search pattern. Table types derive from it and
// add typed accessors, so a typed entity and a row read back from the table are the same
// thing: a dictionary of texts.
#include <cstdint>
#include <string>

#include "engine/base/Dictionary.h"
#include "engine/base/String.h"

class TarnBaseEntity : public eng::Dictionary {
public:
    static TarnBaseEntity* create();

    /// A new entity of type T holding a copy of every key of `row`, in its order; null for
    /// a null row. This is how rows read from a table become typed entities.
    template <class T>
    static T* createFromRow(const eng::Dictionary* row);

    bool init() override { return true; }
    /// " key = value :" for each key in order; a debugging aid.
    virtual std::string toString() const;

    void setId(int id) { setIntForKey(id, "id"); }
    /// The integer value of "id"; 0 when the key is absent.
    int getId() const { return intForKey("id"); }

    /// Typed access to a key: integers as "%d", reals as "%f", texts as given.
    void setIntForKey(int value, const char* key);
    void setInt64ForKey(int64_t value, const char* key);
    void setFloatForKey(float value, const char* key);
    void setTextForKey(eng::String* value, const char* key);
    void setTextForKey(const std::string& value, const char* key);
    /// Decimal integer parse of the stored text (0 when missing or not a number).
    int intForKey(const char* key) const;
    /// The same parse in 64 bits (saturating at its ends).
    int64_t int64ForKey(const char* key) const;
    /// Decimal real parse of the stored text (0 when missing or not a number).
    double doubleForKey(const char* key) const;
    /// The stored string object; an empty one when the key is missing (never null).
    eng::String* textForKey(const char* key) const;
};

template <class T>
T* TarnBaseEntity::createFromRow(const eng::Dictionary* row) {
    if (!row) return nullptr;
    T* entity = T::create();
    if (entity) entity->setObjectsFrom(*row);
    return entity;
}
