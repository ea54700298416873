#pragma once
// Apple XML property lists as texture packers write them: a tree of dictionaries, arrays,
// strings, numbers and booleans. Also reads the "{x,y}" and "{{x,y},{w,h}}" strings they use.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace eng {

struct PropertyList {
    enum class Type { None, String, Integer, Real, Boolean, Dictionary, Array };

    Type type = Type::None;
    std::string text;  // strings, and numbers as written
    bool boolean = false;
    std::map<std::string, PropertyList> dictionary;
    std::vector<PropertyList> array;

    /// Parses a whole plist document. Nothing, with `error` set, when it is not one.
    static std::optional<PropertyList> parse(const std::string& xml, std::string* error);

    /// The entry `key` of a dictionary, or null.
    const PropertyList* find(const std::string& key) const;
    /// Numbers and booleans as numbers (strings that hold a number too); `fallback` otherwise.
    double number(double fallback = 0) const;
    bool isTrue() const;

    /// "{x,y}" -> point; "{{x,y},{w,h}}" -> rectangle. Nothing when the text has too few numbers.
    static std::optional<Vec2> parsePoint(const std::string& text);
    static std::optional<Size> parseSize(const std::string& text);
    static std::optional<Rect> parseRect(const std::string& text);
};

}  // namespace eng
