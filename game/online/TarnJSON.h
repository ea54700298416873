#pragma once
// A thin reading wrapper over one node of a parsed JSON answer of the API server. Wrappers made
// from a wrapper (getJSON, getJSONAtIndex) share the parsed tree, which lives as long as any
// wrapper of it. A body that is not JSON gives a wrapper without a tree: every getter then
// returns its default (false, 0, "", null).
#include <string>
#include <string_view>

#include "engine/base/Ref.h"
#include "engine/net/JsonReader.h"

namespace eng {
class HttpResponse;
class String;
}  // namespace eng

class TarnJSON : public eng::Ref {
  public:
    /// Wraps a node that has already been parsed.
    static TarnJSON* createWithJson(const eng::JsonReader& node);
    /// Parses `text` (exactly its length); the whole text goes to the debug log first.
    static TarnJSON* createWithChar(std::string_view text);
    /// Parses the body of an HTTP response within its length (it carries no terminating zero).
    static TarnJSON* createWithResponse(const eng::HttpResponse* response);

    /// True only when the member exists and is the JSON literal true (not 1, not "true").
    bool getBool(const char* name) const;
    /// The member's number (fractions truncated); 0 when missing, not a number, or no tree.
    int getInt(const char* name) const;
    float getFloat(const char* name) const;
    /// A new string with the member's text; "" when missing or not a string.
    eng::String* getString(const char* name) const;
    /// A wrapper of the member, or null when it is missing.
    TarnJSON* getJSON(const char* name) const;
    /// Children of the node: array elements or object members; 0 without a tree.
    int getSize() const;
    /// A wrapper of the i-th child when 0 <= i < getSize(), else null.
    TarnJSON* getJSONAtIndex(int index) const;

    /// False when the text did not parse (or the node is missing).
    bool hasTree() const { return node_.isValid(); }
    const eng::JsonReader& node() const { return node_; }

    TarnJSON() = default;  // for createWithInit; use the factories
    bool init(eng::JsonReader node) {
        node_ = std::move(node);
        return true;
    }

  private:
    eng::JsonReader node_;
};
