#pragma once
// Talks to a test server as the game does: POST with the APIKEY header and a percent-encoded
// form body (call parameters first, then app_name, user_id, user_secret, and a trailing "&").
#include <httplib.h>

#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace test {

struct Player {
    std::string id;
    std::string secret;
};

struct ApiAnswer {
    int status = 0;       // 0: no answer
    nlohmann::json body;  // null when the body is not JSON
};

class ApiTestClient {
  public:
    using Form = std::vector<std::pair<std::string, std::string>>;

    ApiTestClient(int port, std::string apiKey);

    /// One call; `player` (when it has an id) is sent as user_id and user_secret.
    ApiAnswer call(const std::string& path, const Form& params = {}, const Player& player = {});
    /// A POST with exactly these headers and body bytes.
    ApiAnswer raw(const std::string& path, const std::string& body,
                  const httplib::Headers& headers);
    /// A new player, made by the push-present check as a fresh install does.
    Player newPlayer();

    static std::string encode(const std::string& text);
    static std::string formBody(const Form& pairs);

  private:
    httplib::Client http_;
    std::string apiKey_;
};

}  // namespace test
