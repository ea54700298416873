#pragma once
// One HTTP request for the HttpClient: method, URL, header lines, body bytes, a tag, and where
// the answer goes (a target kept alive until delivery, and a callback run on the main thread).
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace eng {

class HttpClient;
class HttpResponse;

class HttpRequest : public Ref {
public:
    /// GET, POST, PUT and DELETE map to those methods. Other sends the method named by
    /// setCustomMethod(); without one the request fails with an error text saying so.
    enum class Type { Get, Post, Put, Delete, Other };

    using Callback = std::function<void(HttpClient* client, HttpResponse* response)>;

    static HttpRequest* create();
    bool init() { return true; }

    void setRequestType(Type type) { type_ = type; }
    Type getRequestType() const { return type_; }

    /// Method token used for Type::Other ("PATCH", "HEAD", ...).
    void setCustomMethod(const std::string& method) { customMethod_ = method; }
    const std::string& getCustomMethod() const { return customMethod_; }

    void setUrl(const std::string& url) { url_ = url; }
    const std::string& getUrl() const { return url_; }

    /// Header lines as sent, e.g. "APIKEY: abc". A line holding CR or LF makes the request
    /// fail instead of being sent (it would smuggle extra headers).
    void setHeaders(const std::vector<std::string>& headers) { headers_ = headers; }
    const std::vector<std::string>& getHeaders() const { return headers_; }

    /// The body, sent byte for byte (no terminating zero is added).
    void setRequestData(const char* data, size_t size) { data_.assign(data, data + size); }
    void setRequestData(const std::string& data) { data_.assign(data.begin(), data.end()); }
    const std::vector<char>& getRequestData() const { return data_; }

    /// Whether a 3xx answer is followed to its Location (up to the client's limit). A request
    /// that carries credentials turns this off: a redirect would hand its header lines and body
    /// to whatever host the answer names, and is then delivered as a failed 3xx instead.
    void setFollowRedirects(bool follow) { followRedirects_ = follow; }
    bool getFollowRedirects() const { return followRedirects_; }

    void setTag(const std::string& tag) { tag_ = tag; }
    const std::string& getTag() const { return tag_; }

    /// `target` (may be null) is retained from now until the response has been delivered,
    /// so the callback may use it even when everything else let it go.
    void setResponseCallback(Ref* target, Callback callback) {
        target_ = target;
        callback_ = std::move(callback);
    }
    /// A member function of `target` as the callback.
    template <class T>
    void setResponseCallback(T* target, void (T::*selector)(HttpClient*, HttpResponse*)) {
        setResponseCallback(target, [target, selector](HttpClient* client, HttpResponse* response) {
            (target->*selector)(client, response);
        });
    }
    Ref* getTarget() const { return target_.get(); }
    const Callback& getCallback() const { return callback_; }

    /// Drops the target and callback (the client does this after delivery).
    void clearResponseCallback() {
        callback_ = nullptr;
        target_ = nullptr;
    }

private:
    Type type_ = Type::Get;
    std::string customMethod_;
    std::string url_;
    std::vector<std::string> headers_;
    std::vector<char> data_;
    std::string tag_;
    bool followRedirects_ = true;
    RefPtr<Ref> target_;
    Callback callback_;
};

}  // namespace eng
