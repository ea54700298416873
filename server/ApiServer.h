#pragma once
// The HTTP side of embervale-server: the game's five POST calls and the icon pictures, over one
// ApiStore. Checks the API key, decodes the form body, authenticates the player by id and
// secret, and answers JSON ("content" on success, "error_message"/"error_message_ja" on refusal).
#include <httplib.h>

#include <cstdint>
#include <functional>
#include <string>

#include "server/ApiStore.h"

namespace server {

struct ApiServerConfig {
    std::string apiKey;
    /// Root of the icon URLs in the offer list, ending in "/"; empty: http://<bind>:<port>/.
    std::string publicUrl;
    /// Jewels for redeeming an invitation id, and for the inviting player's present.
    std::int64_t invitationJewels = 50;
    /// "Friend joined" presents one inviting player can receive, in any 24 hours and in all;
    /// redemptions beyond them still pay the new player, the inviter gets nothing more.
    InvitationLimits invitationPresents{10, 100};
    std::size_t maxBodyBytes = 8192;
    /// Worker threads: the connections served at once (more wait their turn); 0 keeps the
    /// HTTP library's default.
    int threads = 0;
    /// Where refusals and failures are written (one line each, never a body or a secret).
    std::function<void(const std::string&)> log;
};

class ApiServer {
  public:
    ApiServer(ApiStore& store, ApiServerConfig config);
    ~ApiServer();
    ApiServer(const ApiServer&) = delete;
    ApiServer& operator=(const ApiServer&) = delete;

    /// Binds host:port (port 0: any free one). The bound port, or -1 when binding failed.
    int bind(const std::string& host, int port);
    /// Serves until stop(); false when it could not serve.
    bool serve();
    /// Stops serving; safe from any thread.
    void stop();
    bool isRunning() const { return http_.is_running(); }

  private:
    enum class Caller { Optional, CreateIfMissing, Required };
    struct Call;
    using Route = void (ApiServer::*)(Call&);

    void addApiRoute(const std::string& path, Caller policy, Route route);
    void handleApi(const httplib::Request& req, httplib::Response& res, Caller policy, Route route);
    /// Sets the call's player as the policy asks; a refusal is thrown.
    void authenticate(Call& call, Caller policy);
    void createUser(Call& call);

    void appToApp(Call& call);
    void pushPresentCheck(Call& call);
    void pushPresentGet(Call& call);
    void treasurePresent(Call& call);
    void invitation(Call& call);
    void icon(const httplib::Request& req, httplib::Response& res);

    void writeLog(const std::string& line) const;

    ApiStore& store_;
    ApiServerConfig config_;
    std::string apiKeyHash_;
    httplib::Server http_;
    int listenSocket_ = -1;
};

}  // namespace server
