/*
 * Wraps a std::string and reads numbers from its start with the C library parsers.
 */
#include "engine/base/String.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "engine/base/AutoreleasePool.h"

namespace eng {

String* String::create(std::string text) { return createWithInit<String>(std::move(text)); }

bool String::init(std::string text) {
    text_ = std::move(text);
    return true;
}

int String::intValue() const {
    errno = 0;
    // Parsing into a wider type makes overflow visible: 3000000000 fits here and is then clamped
    // to INT_MAX.
    long long value = std::strtoll(text_.c_str(), nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

double String::doubleValue() const { return std::strtod(text_.c_str(), nullptr); }

}  // namespace eng
