#pragma once
// Read-only view of one node of a parsed JSON document. Parsing and every getter are
// noexcept: garbage gives an empty reader, and a missing member or a value of the wrong kind
// gives the caller's default. Readers made from a reader share its document, which lives as
// long as any reader of it.
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace eng {

class JsonReader {
public:
    using Document = nlohmann::ordered_json;

    /// Deepest nesting accepted; deeper input is refused rather than risking the stack.
    static constexpr int kMaxDepth = 256;

    /// An empty reader (no document).
    JsonReader() = default;

    /// Parses `text` (exactly its length; no terminating zero needed). Empty on any error,
    /// with a log line saying why when `what` names the source (a URL, a file).
    static JsonReader parse(std::string_view text, const char* what = nullptr) noexcept;

    /// False when there is no document (parse failed) or the member/element did not exist.
    bool isValid() const noexcept { return node_ != nullptr; }
    explicit operator bool() const noexcept { return isValid(); }

    bool isObject() const noexcept { return node_ && node_->is_object(); }
    bool isArray() const noexcept { return node_ && node_->is_array(); }
    bool isString() const noexcept { return node_ && node_->is_string(); }
    bool isNumber() const noexcept { return node_ && node_->is_number(); }
    bool isBool() const noexcept { return node_ && node_->is_boolean(); }
    bool isNull() const noexcept { return node_ && node_->is_null(); }

    /// Children: elements of an array, members of an object (in document order); 0 otherwise.
    size_t size() const noexcept;
    bool has(std::string_view name) const noexcept { return member(name).isValid(); }
    /// The member `name` of an object; empty when this is no object or has no such member.
    JsonReader member(std::string_view name) const noexcept;
    /// The i-th child (array element, or value of the i-th object member); empty past the end.
    JsonReader at(size_t index) const noexcept;
    /// The name of the i-th member of an object; empty otherwise.
    std::string keyAt(size_t index) const noexcept;

    /// This node's value, or `fallback` when it is missing or of another kind. Integer getters
    /// accept any number that fits (fractions are truncated toward zero); strings are never
    /// converted to numbers, numbers never to strings.
    bool asBool(bool fallback = false) const noexcept;
    int32_t asInt(int32_t fallback = 0) const noexcept;
    int64_t asInt64(int64_t fallback = 0) const noexcept;
    double asDouble(double fallback = 0.0) const noexcept;
    float asFloat(float fallback = 0.0f) const noexcept;
    std::string asString(const std::string& fallback = {}) const noexcept;

    /// The same for a member of an object.
    bool getBool(std::string_view name, bool fallback = false) const noexcept {
        return member(name).asBool(fallback);
    }
    int32_t getInt(std::string_view name, int32_t fallback = 0) const noexcept {
        return member(name).asInt(fallback);
    }
    int64_t getInt64(std::string_view name, int64_t fallback = 0) const noexcept {
        return member(name).asInt64(fallback);
    }
    double getDouble(std::string_view name, double fallback = 0.0) const noexcept {
        return member(name).asDouble(fallback);
    }
    float getFloat(std::string_view name, float fallback = 0.0f) const noexcept {
        return member(name).asFloat(fallback);
    }
    std::string getString(std::string_view name, const std::string& fallback = {}) const noexcept {
        return member(name).asString(fallback);
    }

    /// Compact JSON text of this node ("" when empty); invalid UTF-8 cannot occur in parsed
    /// input, but is replaced rather than thrown on.
    std::string dump() const noexcept;

private:
    JsonReader(std::shared_ptr<const Document> document, const Document* node)
        : document_(std::move(document)), node_(node) {}

    std::shared_ptr<const Document> document_;
    const Document* node_ = nullptr;
};

}  // namespace eng
