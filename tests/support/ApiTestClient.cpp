/*
 * Builds form requests, posts them to the loopback server and turns each reply into a status and a
 * JSON value. call() adds the common fields and the key header, then hands over to raw(), which
 * sends what it is given unchanged.
 */
#include "support/ApiTestClient.h"

#include "engine/net/UrlEncoding.h"

namespace test {

ApiTestClient::ApiTestClient(int port, std::string apiKey)
    : http_("127.0.0.1", port), apiKey_(std::move(apiKey)) {
    http_.set_connection_timeout(5);
    http_.set_read_timeout(10);
}

std::string ApiTestClient::encode(const std::string& text) { return eng::url::percentEncode(text); }

std::string ApiTestClient::formBody(const Form& pairs) {
    std::string body;
    // Each pair ends with "&", the last too: (a, 1), (b, 2) gives "a=1&b=2&".
    for (const auto& [k, v] : pairs) body += encode(k) + "=" + encode(v) + "&";
    return body;
}

ApiAnswer ApiTestClient::raw(const std::string& path, const std::string& body,
                             const httplib::Headers& headers) {
    auto res = http_.Post(path, headers, body, "application/x-www-form-urlencoded");
    ApiAnswer answer;
    if (!res) return answer;
    answer.status = res->status;
    // With exceptions off, bad JSON yields a discarded value, which becomes null below while the
    // status is kept.
    answer.body = nlohmann::json::parse(res->body, nullptr, false);
    if (answer.body.is_discarded()) answer.body = nullptr;
    return answer;
}

ApiAnswer ApiTestClient::call(const std::string& path, const Form& params, const Player& player) {
    Form form = params;
    form.emplace_back("app_name", "Embervale");
    // Without an id neither credential is sent, as when newPlayer() asks for an account.
    if (!player.id.empty()) {
        form.emplace_back("user_id", player.id);
        form.emplace_back("user_secret", player.secret);
    }
    return raw(path, formBody(form), {{"APIKEY", apiKey_}});
}

Player ApiTestClient::newPlayer() {
    const ApiAnswer a = call("/users/present/check");
    if (a.status != 200 || !a.body.is_object()) return {};
    const auto& content = a.body["content"];
    return {content.value("user_id", ""), content.value("user_secret", "")};
}

}  // namespace test
