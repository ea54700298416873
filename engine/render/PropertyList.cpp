/*
 * Converts plist XML into a tree of PropertyList values and extracts numbers from its strings.
 * parse() locates the plist element and passes its first child element to readValue(), which calls
 * itself for the contents of dictionaries and arrays. The tree holds copies of the text, so it
 * outlives the XML document. Numbers stay as written until number() or one of the point, size and
 * rectangle parsers converts them.
 */
#include "engine/render/PropertyList.h"

#include <pugixml.hpp>

#include <cstdlib>
#include <cstring>

namespace eng {
namespace {

// An element with an unknown name gives a value of type None instead of an error, so the rest of
// the tree is still read.
PropertyList readValue(const pugi::xml_node& node) {
    PropertyList value;
    const char* name = node.name();
    if (std::strcmp(name, "dict") == 0) {
        value.type = PropertyList::Type::Dictionary;
        // A dictionary lists keys and values as siblings, so the last key is held until the next
        // element that is not a key. Two keys in a row drop the first, a value without a key is
        // skipped, and a repeated key keeps its last value.
        std::string key;
        bool haveKey = false;
        for (pugi::xml_node child : node.children()) {
            if (child.type() != pugi::node_element) continue;
            if (std::strcmp(child.name(), "key") == 0) {
                key = child.text().get();
                haveKey = true;
            } else if (haveKey) {
                value.dictionary[key] = readValue(child);
                haveKey = false;
            }
        }
    } else if (std::strcmp(name, "array") == 0) {
        value.type = PropertyList::Type::Array;
        for (pugi::xml_node child : node.children()) {
            if (child.type() == pugi::node_element) value.array.push_back(readValue(child));
        }
    } else if (std::strcmp(name, "string") == 0) {
        value.type = PropertyList::Type::String;
        value.text = node.text().get();
    } else if (std::strcmp(name, "integer") == 0) {
        value.type = PropertyList::Type::Integer;
        value.text = node.text().get();
    } else if (std::strcmp(name, "real") == 0) {
        value.type = PropertyList::Type::Real;
        value.text = node.text().get();
    } else if (std::strcmp(name, "true") == 0 || std::strcmp(name, "false") == 0) {
        value.type = PropertyList::Type::Boolean;
        value.boolean = std::strcmp(name, "true") == 0;
    }
    return value;
}

// Every number in the text, in order ("{{1,2},{3,4}}" -> 1 2 3 4).
std::vector<float> numbersIn(const std::string& text) {
    std::vector<float> numbers;
    const char* p = text.c_str();
    while (*p) {
        if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.') {
            char* end = nullptr;
            float v = std::strtof(p, &end);
            // A lone sign or dot is not a number: strtof then consumes nothing, and without this
            // step the loop would stay on that character forever.
            if (end == p) {
                ++p;
                continue;
            }
            numbers.push_back(v);
            // Continues right behind the number, so "5-3" yields 5 and -3.
            p = end;
        } else {
            ++p;
        }
    }
    return numbers;
}

}  // namespace

std::optional<PropertyList> PropertyList::parse(const std::string& xml, std::string* error) {
    pugi::xml_document doc;
    pugi::xml_parse_result result = doc.load_buffer(xml.data(), xml.size());
    if (!result) {
        if (error) *error = std::string("XML error: ") + result.description();
        return std::nullopt;
    }
    pugi::xml_node root = doc.child("plist");
    if (!root) {
        if (error) *error = "no <plist> element";
        return std::nullopt;
    }
    // Only the first element counts; any siblings after it are ignored.
    for (pugi::xml_node child : root.children()) {
        if (child.type() == pugi::node_element) return readValue(child);
    }
    if (error) *error = "empty <plist>";
    return std::nullopt;
}

// The pointer refers into this value's own map, so it must not be used after that entry or this
// value is gone.
const PropertyList* PropertyList::find(const std::string& key) const {
    auto it = dictionary.find(key);
    return it == dictionary.end() ? nullptr : &it->second;
}

double PropertyList::number(double fallback) const {
    switch (type) {
        case Type::Boolean: return boolean ? 1 : 0;
        case Type::Integer:
        case Type::Real:
        case Type::String: {
            char* end = nullptr;
            double v = std::strtod(text.c_str(), &end);
            // Text behind a leading number is ignored: "12px" gives 12, while "px" gives the
            // fallback.
            return end == text.c_str() ? fallback : v;
        }
        default: return fallback;
    }
}

bool PropertyList::isTrue() const {
    if (type == Type::Boolean) return boolean;
    // For text only the number matters: "1" is true, the word "true" in a string is not.
    return number(0) != 0;
}

std::optional<Vec2> PropertyList::parsePoint(const std::string& text) {
    auto n = numbersIn(text);
    if (n.size() < 2) return std::nullopt;
    return Vec2(n[0], n[1]);
}

std::optional<Size> PropertyList::parseSize(const std::string& text) {
    auto n = numbersIn(text);
    if (n.size() < 2) return std::nullopt;
    return Size(n[0], n[1]);
}

std::optional<Rect> PropertyList::parseRect(const std::string& text) {
    auto n = numbersIn(text);
    // Surplus numbers are ignored; "{{2,3},{40,50}}" becomes origin (2, 3) and size 40 by 50.
    if (n.size() < 4) return std::nullopt;
    return Rect(n[0], n[1], n[2], n[3]);
}

}  // namespace eng
