#pragma once
// The HTTP side of embervale-server: the game's five POST calls and the icon pictures, over one
// ApiStore. Checks the API key, decodes the form body, authenticates the player by id and
// secret, and answers JSON ("content" on success, "error_message"/"error_message_ja" on refusal).
// The transport and its hard limits are HttpFront's; the abuse limits are here.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "server/ApiStore.h"
#include "server/HttpFront.h"
#include "server/NewPlayerLimit.h"
#include "server/RefusalLog.h"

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
    /// Header, body, time and connection limits of the transport.
    HttpLimits http;
    /// Threads serving every connection; 0 keeps `http.threads`.
    int threads = 0;
    /// New players one client address (an IPv6 /64) may create per minute; 0: no limit.
    int newPlayersPerMinute = 60;
    /// Load balancers in front of this server (IP addresses as text). A request that comes
    /// from one of them is the client's named in its X-Forwarded-For: the last address there
    /// that is not itself one of them. From anyone else that header is not believed.
    std::vector<std::string> trustedProxies;
    /// Where refusals and failures are written (never a body or a secret). Refusals of one
    /// kind are written whole once a second; the rest of that second as one count.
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
    bool isRunning() const { return front_->isRunning(); }
    /// The limits in force (the connection cap as the descriptor limit allows it).
    const HttpLimits& limits() const { return front_->limits(); }

  private:
    enum class Caller { Optional, CreateIfMissing, Required };
    struct Call;
    using Route = void (ApiServer::*)(Call&);

    struct ApiRoute {
        Caller policy;
        Route route;
    };

    void addApiRoute(const std::string& path, Caller policy, Route route);
    /// The head stage: the route, the method and the API key, before any body is read.
    bool checkHead(const HttpRequest& req, HttpResponse& res);
    void handleRequest(const HttpRequest& req, HttpResponse& res);
    void handleFrontRefusal(FrontRefusal why, const HttpRequest& req, HttpResponse& res);
    void handleApi(const HttpRequest& req, HttpResponse& res, Caller policy, Route route);
    /// Sets the call's player as the policy asks; a refusal is thrown.
    void authenticate(Call& call, Caller policy);
    void createUser(Call& call);

    void appToApp(Call& call);
    void pushPresentCheck(Call& call);
    void pushPresentGet(Call& call);
    void treasurePresent(Call& call);
    void invitation(Call& call);
    void icon(const HttpRequest& req, HttpResponse& res);

    void writeLog(const std::string& line) const;
    /// A refusal's log line, through the once-a-second summary of its kind.
    void logRefusal(int kind, const std::string& line);

    ApiStore& store_;
    ApiServerConfig config_;
    std::string apiKeyHash_;
    std::map<std::string, ApiRoute> routes_;
    std::unique_ptr<RefusalLog> refusalLog_;
    std::unique_ptr<NewPlayerLimit> newPlayers_;
    std::unique_ptr<HttpFront> front_;
};

}  // namespace server
