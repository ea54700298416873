#pragma once
// The client of the game's HTTP API: a path and a dictionary of parameters become one request
// to the API server, with the API-key header and the parameters every call carries ("app_name",
// then, once the server has handed them out, "user_id" and "user_secret"), sent as a
// percent-encoded form body through the engine's HTTP client. The answer goes to a member
// function of a target, which the request keeps alive until it has been delivered.
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/net/HttpRequest.h"

namespace eng {
class Dictionary;
class HttpClient;
class HttpResponse;
}  // namespace eng

/// The client's own request types; 0 to 4 map to GET, POST, PUT, DELETE and the catch-all.
enum HttpRequestType : int {
    kHttpRequestTypeGet = 0,
    kHttpRequestTypePost = 1,
    kHttpRequestTypePut = 2,
    kHttpRequestTypeDelete = 3,
    kHttpRequestTypeUnknown = 4,
};

class TarnNetworking : public eng::Ref {
  public:
    /// Settings-store keys of the player's id (also the public invitation code) and of the
    /// secret the server handed out with it. The secret is never written to a log.
    static constexpr const char* kUserIdKey = "user_id";
    static constexpr const char* kUserSecretKey = "user_secret";
    /// The game's name sent as "app_name" with every call.
    static constexpr const char* kAppName = "Embervale";

    /// A client of the configured API server (root URL and key from GameSettings).
    static TarnNetworking* create();
    /// A client of the server at `url` (ending in "/") with `key`.
    static TarnNetworking* createToCustomServer(const std::string& url, const std::string& key);
    bool init(const std::string& url, const std::string& key);

    virtual const std::string& getBaseUrl() const { return baseUrl_; }
    virtual void setBaseUrl(const std::string& url) { baseUrl_ = url; }
    virtual const std::string& getApiKey() const { return apiKey_; }
    virtual void setApiKey(const std::string& key) { apiKey_ = key; }

    using Callback = eng::HttpRequest::Callback;

    /// Sends a request to baseUrl + path; otherwise as requestURL.
    void request(const std::string& path, int type, eng::Dictionary* params, eng::Ref* target,
                 Callback callback);
    /// Builds one request for `url` (header, type, form body of `params` plus the common
    /// parameters; `params` may be null) and hands it to the engine's HTTP client. `target`
    /// is kept alive until `callback` has run on the main thread with the response.
    void requestURL(const std::string& url, int type, eng::Dictionary* params, eng::Ref* target,
                    Callback callback);

    template <class T>
    void request(const std::string& path, int type, eng::Dictionary* params, T* target,
                 void (T::*selector)(eng::HttpClient*, eng::HttpResponse*)) {
        request(path, type, params, target, bind(target, selector));
    }
    template <class T>
    void requestURL(const std::string& url, int type, eng::Dictionary* params, T* target,
                    void (T::*selector)(eng::HttpClient*, eng::HttpResponse*)) {
        requestURL(url, type, params, target, bind(target, selector));
    }

    /// Exactly one header line, "APIKEY: <key>".
    std::vector<std::string> createHeader() const;
    /// The form body: "key=value&" for every entry in insertion order, key and value
    /// percent-encoded (application/x-www-form-urlencoded), so a value holding "&" or "="
    /// cannot add or override a parameter. Entries that are not strings are skipped.
    static std::string createPostString(const eng::Dictionary* params);
    /// The body as it may be logged: the secret's value is masked.
    static std::string loggableBody(const eng::Dictionary* params);
    /// Type 0 to 4 to the HTTP client's type; anything else is logged and taken as GET.
    static eng::HttpRequest::Type toRequestType(int type);
    /// Every byte but A-Z, a-z, 0-9 and "-._~" as "%XX" (uppercase hex).
    static std::string percentEncode(const std::string& text);

    /// Adds "app_name" and the stored "user_id" and "user_secret" (when not empty) to `params`.
    static void addCommonParameters(eng::Dictionary* params);

  private:
    template <class T>
    static Callback bind(T* target, void (T::*selector)(eng::HttpClient*, eng::HttpResponse*)) {
        return [target, selector](eng::HttpClient* client, eng::HttpResponse* response) {
            (target->*selector)(client, response);
        };
    }

    std::string baseUrl_;
    std::string apiKey_;
};
