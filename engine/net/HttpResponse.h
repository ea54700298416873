#pragma once
// The answer to one HttpRequest, handed to its callback on the main thread.
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/net/HttpRequest.h"

namespace eng {

class HttpResponse : public Ref {
public:
    static HttpResponse* create(HttpRequest* request);
    bool init(HttpRequest* request) {
        request_ = request;
        return true;
    }

    HttpRequest* getHttpRequest() const { return request_.get(); }

    /// True when the transfer completed and the server answered with a 2xx status. A server
    /// error (404, 500, ...) is a failure whose body is still available.
    bool isSucceed() const { return succeed_; }
    /// The HTTP status, or 0 when no answer arrived (refused, timed out, bad URL).
    long getResponseCode() const { return responseCode_; }
    const std::vector<char>& getResponseData() const { return data_; }
    std::string getResponseDataString() const { return std::string(data_.begin(), data_.end()); }
    /// The raw header block as received (status line and header lines).
    const std::string& getResponseHeader() const { return header_; }
    /// Why the request failed (empty on success): the transfer error or the HTTP status.
    const std::string& getErrorBuffer() const { return error_; }

    void setSucceed(bool succeed) { succeed_ = succeed; }
    void setResponseCode(long code) { responseCode_ = code; }
    void setResponseData(std::vector<char> data) { data_ = std::move(data); }
    void setResponseHeader(std::string header) { header_ = std::move(header); }
    void setErrorBuffer(std::string error) { error_ = std::move(error); }

private:
    RefPtr<HttpRequest> request_;
    bool succeed_ = false;
    long responseCode_ = 0;
    std::vector<char> data_;
    std::string header_;
    std::string error_;
};

}  // namespace eng
