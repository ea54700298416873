/*
 * Parses JSON text into a shared document and reads single nodes of it without letting an
 * exception out. parse() checks the nesting, builds the document and returns a reader of its root;
 * member() and at() give child readers that hold the same document, so their node pointers stay
 * valid. A failed step gives an empty reader, on which further steps and getters still work, so
 * lookups can be chained and checked once at the end.
 */
#include "engine/net/JsonReader.h"

#include <cmath>
#include <limits>

#include "engine/base/Log.h"

namespace eng {
namespace {

// Deepest [ / { nesting of the text, counting only brackets outside strings. Stops counting
// once past `limit`.
int nestingDepth(std::string_view text, int limit) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // An escape skips the next character too, so the quote in \" does not end the string
            // and a bracket after it is still not counted.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
            if (deepest > limit) return deepest;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

// The node's number as an integer of range [lo, hi], or nothing.
template <class T>
bool toInteger(const JsonReader::Document& node, T& out) {
    constexpr auto lo = std::numeric_limits<T>::min();
    constexpr auto hi = std::numeric_limits<T>::max();
    // This test must come first: is_number_integer() is also true for unsigned values, and 2^63
    // read as int64_t would turn negative and pass the range check.
    if (node.is_number_unsigned()) {
        const uint64_t v = node.get<uint64_t>();
        if (v > static_cast<uint64_t>(hi)) return false;
        out = static_cast<T>(v);
        return true;
    }
    if (node.is_number_integer()) {
        const int64_t v = node.get<int64_t>();
        if (v < static_cast<int64_t>(lo) || v > static_cast<int64_t>(hi)) return false;
        out = static_cast<T>(v);
        return true;
    }
    if (node.is_number_float()) {
        // Truncating before the range check lets 2147483647.9 pass as the int32_t 2147483647,
        // while 2147483648.0 is refused.
        const double v = std::trunc(node.get<double>());
        // hi + 1 is a power of two and exact as a double; hi itself may not be.
        if (!std::isfinite(v) || v < static_cast<double>(lo) || v >= -static_cast<double>(lo))
            return false;
        out = static_cast<T>(v);
        return true;
    }
    return false;
}

}  // namespace

JsonReader JsonReader::parse(std::string_view text, const char* what) noexcept {
    try {
        // The check runs on the raw text, before a document is built for it.
        if (nestingDepth(text, kMaxDepth) > kMaxDepth) {
            if (what)
                ENG_LOGW("JSON from %s refused: nested deeper than %d levels", what, kMaxDepth);
            return {};
        }
        // The last argument turns parse exceptions off: a syntax error gives a discarded value,
        // tested below, and the catch is left for failures such as running out of memory.
        auto document =
            std::make_shared<Document>(Document::parse(text.begin(), text.end(), nullptr, false));
        if (document->is_discarded()) {
            if (what) ENG_LOGW("JSON from %s is not valid JSON (%zu bytes)", what, text.size());
            return {};
        }
        // The root pointer is taken before the move, which leaves `document` null.
        const Document* root = document.get();
        return JsonReader(std::move(document), root);
    } catch (...) {
        if (what) ENG_LOGW("JSON from %s could not be read (out of memory?)", what);
        return {};
    }
}

size_t JsonReader::size() const noexcept {
    if (!node_ || !(node_->is_array() || node_->is_object())) return 0;
    return node_->size();
}

JsonReader JsonReader::member(std::string_view name) const noexcept {
    if (!isObject()) return {};
    try {
        // The lookup key is a std::string, whose allocation can throw; hence the try block.
        auto it = node_->find(std::string(name));
        if (it == node_->end()) return {};
        return JsonReader(document_, &*it);
    } catch (...) {
        return {};
    }
}

JsonReader JsonReader::at(size_t index) const noexcept {
    // size() is 0 for an empty reader and for scalars, so this one check also guarantees that
    // node_ is a container below.
    if (index >= size()) return {};
    auto it = node_->begin();
    std::advance(it, static_cast<std::ptrdiff_t>(index));
    return JsonReader(document_, &*it);
}

std::string JsonReader::keyAt(size_t index) const noexcept {
    if (!isObject() || index >= size()) return {};
    try {
        auto it = node_->begin();
        std::advance(it, static_cast<std::ptrdiff_t>(index));
        return it.key();
    } catch (...) {
        return {};
    }
}

bool JsonReader::asBool(bool fallback) const noexcept {
    return isBool() ? node_->get<bool>() : fallback;
}

// 3.9 gives 3; 3000000000 does not fit and the string "12" is no number, so both give the
// fallback.
int32_t JsonReader::asInt(int32_t fallback) const noexcept {
    int32_t value = 0;
    return node_ && toInteger(*node_, value) ? value : fallback;
}

int64_t JsonReader::asInt64(int64_t fallback) const noexcept {
    int64_t value = 0;
    return node_ && toInteger(*node_, value) ? value : fallback;
}

double JsonReader::asDouble(double fallback) const noexcept {
    return isNumber() ? node_->get<double>() : fallback;
}

float JsonReader::asFloat(float fallback) const noexcept {
    if (!isNumber()) return fallback;
    const double v = node_->get<double>();
    // A double such as 1e39 lies beyond the float range, so it gives the fallback instead of an
    // out-of-range conversion.
    if (std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max())) return fallback;
    return static_cast<float>(v);
}

std::string JsonReader::asString(const std::string& fallback) const noexcept {
    try {
        return isString() ? node_->get<std::string>() : fallback;
    } catch (...) {
        return fallback;
    }
}

std::string JsonReader::dump() const noexcept {
    if (!node_) return {};
    try {
        return node_->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    } catch (...) {
        return {};
    }
}

}  // namespace eng
