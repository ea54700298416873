/*
 * Builds form-encoded requests for the API server and sends them through HttpClient. create takes
 * the address and the key from GameSettings, while createToCustomServer takes them from its
 * caller. request puts the base address before a path and hands over to requestURL, which adds the
 * key header and the common parameters, logs a masked body and sends the real one. The answer goes
 * to the target and callback given by the caller.
 */
#include "online/TarnNetworking.h"

#include <cstdio>

#include "app/GameSettings.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "engine/io/UserDefault.h"
#include "engine/net/HttpClient.h"
#include "engine/net/UrlEncoding.h"

TarnNetworking* TarnNetworking::create() {
    const GameSettings& settings = GameSettings::getInstance();
    return createToCustomServer(settings.getApiRootUrl(), settings.getApiKey());
}

TarnNetworking* TarnNetworking::createToCustomServer(const std::string& url,
                                                     const std::string& key) {
    return eng::createWithInit<TarnNetworking>(url, key);
}

bool TarnNetworking::init(const std::string& url, const std::string& key) {
    baseUrl_ = url;
    apiKey_ = key;
    return true;
}

void TarnNetworking::request(const std::string& path, int type, eng::Dictionary* params,
                             eng::Ref* target, Callback callback) {
    // Plain joining: no slash is added or removed, so the base address and the path must fit
    // together.
    requestURL(baseUrl_ + path, type, params, target, std::move(callback));
}

void TarnNetworking::requestURL(const std::string& url, int type, eng::Dictionary* params,
                                eng::Ref* target, Callback callback) {
    // The url is used as given, yet the request carries the same key header and player parameters
    // as one made through request.
    eng::HttpRequest* request = eng::HttpRequest::create();
    request->setUrl(url);
    request->setHeaders(createHeader());
    // The API key and the player's secret go to the configured server only: the protocol has
    // no redirects, so one is a failed call rather than a trip to the host it names.
    request->setFollowRedirects(false);
    request->setRequestType(toRequestType(type));
    if (!params) params = eng::Dictionary::create();
    // Writes into the caller's own dictionary, so a dictionary used again still holds these
    // entries.
    addCommonParameters(params);
    ENG_LOGD("%s", loggableBody(params).c_str());
    request->setRequestData(createPostString(params));
    request->setResponseCallback(target, std::move(callback));
    eng::HttpClient::getInstance()->send(request);
}

std::vector<std::string> TarnNetworking::createHeader() const { return {"APIKEY: " + apiKey_}; }

void TarnNetworking::addCommonParameters(eng::Dictionary* params) {
    params->setString(kAppName, "app_name");
    eng::UserDefault* store = eng::UserDefault::getInstance();
    const std::string userId = store->getStringForKey(kUserIdKey);
    // A player without a stored id or secret sends no such field, rather than an empty one.
    if (!userId.empty()) params->setString(userId, "user_id");
    const std::string secret = store->getStringForKey(kUserSecretKey);
    if (!secret.empty()) params->setString(secret, "user_secret");
}

namespace {

// Joins the entries as key=value&, so two entries a=1 and b=2 give "a=1&b=2&" with the last &
// kept. Null gives an empty body.
std::string formBody(const eng::Dictionary* params, bool maskSecret) {
    std::string body;
    if (!params) return body;
    for (const auto& entry : *params) {
        const auto* value = dynamic_cast<const eng::String*>(entry.value.get());
        if (!value) {
            ENG_LOGW("TarnNetworking: parameter \"%s\" is not a text; it is not sent",
                     entry.key.c_str());
            continue;
        }
        // Compares with kUserSecretKey, while addCommonParameters sets the entry under a literal
        // name; the two must stay equal for the log to be masked.
        const bool masked = maskSecret && entry.key == TarnNetworking::kUserSecretKey;
        body += TarnNetworking::percentEncode(entry.key);
        body += '=';
        body += masked ? std::string("***") : TarnNetworking::percentEncode(value->str());
        body += '&';
    }
    return body;
}

}  // namespace

std::string TarnNetworking::createPostString(const eng::Dictionary* params) {
    return formBody(params, false);
}

std::string TarnNetworking::loggableBody(const eng::Dictionary* params) {
    return formBody(params, true);
}

eng::HttpRequest::Type TarnNetworking::toRequestType(int type) {
    switch (type) {
        case kHttpRequestTypeGet:
            return eng::HttpRequest::Type::Get;
        case kHttpRequestTypePost:
            return eng::HttpRequest::Type::Post;
        case kHttpRequestTypePut:
            return eng::HttpRequest::Type::Put;
        case kHttpRequestTypeDelete:
            return eng::HttpRequest::Type::Delete;
        case kHttpRequestTypeUnknown:
            return eng::HttpRequest::Type::Other;
        // Any other number is logged and sent as a GET; kHttpRequestTypeUnknown has its own case
        // and does not come here.
        default:
            ENG_LOGD("HttpRequestType is failure");
            return eng::HttpRequest::Type::Get;
    }
}

std::string TarnNetworking::percentEncode(const std::string& text) {
    return eng::url::percentEncode(text);
}
