/*
 * Wraps a parsed JSON node so that callers can read an answer member by member. The factories turn
 * a ready node, a text or an HTTP response into a JsonReader and hand it to init, and the getters
 * forward to that reader with a fixed default. Bad input still yields a wrapper, while a missing
 * child comes back as null and has to be checked before it is used.
 */
#include "online/TarnJSON.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "engine/net/HttpResponse.h"

TarnJSON* TarnJSON::createWithJson(const eng::JsonReader& node) {
    return eng::createWithInit<TarnJSON>(node);
}

namespace {
// A huge answer goes to the log only with its beginning.
constexpr size_t kLoggedBytes = 2048;
}  // namespace

TarnJSON* TarnJSON::createWithChar(std::string_view text) {
    // substr stops at the end of a shorter text: 5000 bytes are logged as 2048 plus " ...", 100
    // bytes in full.
    const std::string_view shown = text.substr(0, kLoggedBytes);
    // The length is passed as the precision because a string_view need not end in a zero byte.
    ENG_LOGD("%.*s%s", static_cast<int>(shown.size()), shown.data(),
             text.size() > shown.size() ? " ..." : "");
    return eng::createWithInit<TarnJSON>(eng::JsonReader::parse(text, "the API server's answer"));
}

TarnJSON* TarnJSON::createWithResponse(const eng::HttpResponse* response) {
    if (!response) return eng::createWithInit<TarnJSON>(eng::JsonReader());
    const std::vector<char>& body = response->getResponseData();
    const std::string what =
        "the answer from " + (response->getHttpRequest() ? response->getHttpRequest()->getUrl()
                                                         : std::string("the API server"));
    return eng::createWithInit<TarnJSON>(
        eng::JsonReader::parse(std::string_view(body.data(), body.size()), what.c_str()));
}

bool TarnJSON::getBool(const char* name) const { return node_.getBool(name, false); }

int TarnJSON::getInt(const char* name) const { return node_.getInt(name, 0); }

float TarnJSON::getFloat(const char* name) const { return node_.getFloat(name, 0.0f); }

eng::String* TarnJSON::getString(const char* name) const {
    return eng::String::create(node_.getString(name, ""));
}

TarnJSON* TarnJSON::getJSON(const char* name) const {
    eng::JsonReader member = node_.member(name);
    return member.isValid() ? createWithJson(member) : nullptr;
}

int TarnJSON::getSize() const { return static_cast<int>(node_.size()); }

TarnJSON* TarnJSON::getJSONAtIndex(int index) const {
    // Tested before the cast to size_t, which would turn -1 into a huge index.
    if (index < 0 || index >= getSize()) return nullptr;
    return createWithJson(node_.at(static_cast<size_t>(index)));
}
