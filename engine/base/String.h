#pragma once
// An immutable text as a reference-counted engine object, so that texts can sit in the
// engine's containers (Array, Dictionary) beside other objects.
#include <string>

#include "engine/base/Ref.h"

namespace eng {

class String : public Ref {
public:
    /// An autoreleased string holding a copy of `text`.
    static String* create(std::string text);

    const std::string& str() const { return text_; }
    const char* getCString() const { return text_.c_str(); }
    size_t length() const { return text_.size(); }
    bool isEqual(const String* other) const { return other && other->text_ == text_; }

    /// Decimal integer at the start of the text: leading blanks and a sign are allowed,
    /// reading stops at the first other character, 0 when there is no digit. Values beyond
    /// the int range saturate at its ends.
    int intValue() const;
    /// Decimal real number at the start of the text (strtod rules), 0 when there is none.
    double doubleValue() const;
    float floatValue() const { return static_cast<float>(doubleValue()); }

    String() = default;  // for createWithInit; use create()
    bool init(std::string text);

private:
    std::string text_;
};

}  // namespace eng
