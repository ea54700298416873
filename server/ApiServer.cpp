#include "server/ApiServer.h"

#include <charconv>
#include <nlohmann/json.hpp>
#include <vector>

#include "server/FormBody.h"
#include "server/SecureToken.h"

namespace server {

namespace {

using nlohmann::json;

enum class Refusal {
    BadForm,
    MissingParam,
    BadKey,
    NoUser,
    BadSecret,
    UnknownUser,
    UnknownPath,
    WrongMethod,
    PresentNotFound,
    PresentClaimed,
    InvitationUnknown,
    InvitationUsed,
    InvitationOwn,
    TooLarge,
    ServerError,
};

struct RefusalText {
    int status;
    const char* en;
    const char* ja;
};

// Indexed by Refusal. The player sees these texts in the game's alerts.
const RefusalText kRefusals[] = {
    {400, "The request could not be read.", "リクエストを読み取れませんでした。"},
    {400, "The request is missing a required value.", "必要な値がありません。"},
    {401, "The API key is missing or wrong.", "APIキーが正しくありません。"},
    {403, "This call needs a user id.", "ユーザーIDが必要です。"},
    {403, "The user id and its secret do not match.", "ユーザーの認証に失敗しました。"},
    {403, "This user id is not known.", "このユーザーIDは登録されていません。"},
    {404, "There is no such API call.", "そのAPIはありません。"},
    {405, "This API call takes POST.", "このAPIはPOSTで呼び出してください。"},
    {404, "This present does not exist.", "このプレゼントはありません。"},
    {409, "This present has already been received.", "このプレゼントは受け取り済みです。"},
    {404, "No player has this invitation ID.", "この招待IDのプレイヤーはいません。"},
    {409, "You have already entered an invitation ID.", "招待IDは入力済みです。"},
    {409, "You cannot enter your own invitation ID.", "自分の招待IDは入力できません。"},
    {413, "The request is too large.", "リクエストが大きすぎます。"},
    {500, "The server could not complete the request. Please try again later.",
     "サーバーで問題が発生しました。しばらくしてからもう一度お試しください。"},
};

// A refusal raised inside a call; `detail` goes to the log only.
struct Refused {
    Refusal refusal;
    std::string detail;
};

constexpr const char* kJson = "application/json; charset=utf-8";

std::string dump(const json& value) {
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

void writeRefusal(httplib::Response& res, Refusal refusal) {
    // The answers never change: each is built once, not for every refused call.
    static const std::vector<std::string> kBodies = [] {
        std::vector<std::string> bodies;
        for (const RefusalText& text : kRefusals)
            bodies.push_back(dump({{"error_message", text.en}, {"error_message_ja", text.ja}}));
        return bodies;
    }();
    const auto index = static_cast<std::size_t>(refusal);
    res.status = kRefusals[index].status;
    res.set_content(kBodies[index], kJson);
}

std::optional<std::int64_t> parseInteger(const std::string& text) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

const char* const kUserIdParam = "user_id";

// The game's id for one claim (empty from games that send none); a malformed one is refused.
std::string claimIdOf(const FormBody& form);


}  // namespace

struct ApiServer::Call {
    const httplib::Request& req;
    httplib::Response& res;
    FormBody form;
    std::string userId;     // empty for a call that names no player
    std::string newSecret;  // set when this call created the player
    json content = json::object();
};

ApiServer::ApiServer(ApiStore& store, ApiServerConfig config)
    : store_(store), config_(std::move(config)) {
    // Comparing fixed-length digests keeps the comparison's time independent of the key's length.
    apiKeyHash_ = SecureToken::sha256Hex(config_.apiKey);
    if (config_.threads > 0) {
        const auto n = static_cast<std::size_t>(config_.threads);
        http_.new_task_queue = [n] { return new httplib::ThreadPool(n); };
    }
    http_.set_payload_max_length(config_.maxBodyBytes);
    // Answers go out in several writes; without this, Nagle's algorithm holds each answer's
    // tail until the client's delayed ACK, some 40 ms per call.
    http_.set_tcp_nodelay(true);
    // Address reuse only: the library's default also sets SO_REUSEPORT, which would let a second
    // server share a port that is in use instead of failing to bind it.
    http_.set_socket_options([this](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        listenSocket_ = sock;
    });
    // A client keeps its connection (and its worker thread) for this many calls.
    http_.set_keep_alive_max_count(100);

    addApiRoute("/masterdata/app2app/Android", Caller::Optional, &ApiServer::appToApp);
    addApiRoute("/users/present/check", Caller::CreateIfMissing, &ApiServer::pushPresentCheck);
    addApiRoute("/users/present/get", Caller::Required, &ApiServer::pushPresentGet);
    addApiRoute("/users/get/treasure_present", Caller::Required, &ApiServer::treasurePresent);
    addApiRoute("/users/invitation/input/user_id", Caller::Required, &ApiServer::invitation);
    http_.Get(R"(/icons/(\d{1,18})\.png)",
              [this](const httplib::Request& req, httplib::Response& res) { icon(req, res); });

    // Answers the HTTP library makes itself (no route, body too large, unreadable request)
    // get the same JSON error shape as the calls' own refusals.
    http_.set_error_handler(httplib::Server::HandlerWithResponse(
        [this](const httplib::Request& req, httplib::Response& res) {
            if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
            Refusal refusal = Refusal::BadForm;
            if (res.status == 404) refusal = Refusal::UnknownPath;
            if (res.status == 405) refusal = Refusal::WrongMethod;
            if (res.status == 413) refusal = Refusal::TooLarge;
            if (res.status >= 500) refusal = Refusal::ServerError;
            const int status = res.status;
            writeRefusal(res, refusal);
            res.status = status;
            writeLog(req.method + " " + req.path + " " + std::to_string(status));
            return httplib::Server::HandlerResponse::Handled;
        }));
    http_.set_exception_handler(
        [this](const httplib::Request& req, httplib::Response& res, std::exception_ptr) {
            writeRefusal(res, Refusal::ServerError);
            writeLog(req.method + " " + req.path + " 500 unexpected failure");
        });
}

ApiServer::~ApiServer() { stop(); }

int ApiServer::bind(const std::string& host, int port) {
    const int bound =
        port == 0 ? http_.bind_to_any_port(host) : (http_.bind_to_port(host, port) ? port : -1);
    // The library listens with a backlog of 5, so a burst of new connections sees refused or
    // retried SYNs (seconds of delay); listening again on the bound socket raises the backlog.
    if (bound > 0 && listenSocket_ >= 0) ::listen(listenSocket_, SOMAXCONN);
    if (bound > 0 && config_.publicUrl.empty()) {
        const bool v6 = host.find(':') != std::string::npos;
        config_.publicUrl =
            "http://" + (v6 ? "[" + host + "]" : host) + ":" + std::to_string(bound) + "/";
    }
    return bound;
}

bool ApiServer::serve() { return http_.listen_after_bind(); }

void ApiServer::stop() {
    if (http_.is_running()) http_.stop();
}

void ApiServer::writeLog(const std::string& line) const {
    if (!config_.log) return;
    // Paths and ids come from the caller (decoded): a line break in them must not forge lines.
    std::string clean = line;
    for (char& c : clean) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    }
    config_.log(clean);
}

void ApiServer::addApiRoute(const std::string& path, Caller policy, Route route) {
    http_.Post(path, [this, policy, route](const httplib::Request& req, httplib::Response& res) {
        handleApi(req, res, policy, route);
    });
    auto wrongMethod = [](const httplib::Request&, httplib::Response& res) {
        writeRefusal(res, Refusal::WrongMethod);
        res.set_header("Allow", "POST");
    };
    http_.Get(path, wrongMethod);
    http_.Put(path, wrongMethod);
    http_.Delete(path, wrongMethod);
    http_.Patch(path, wrongMethod);
}

void ApiServer::handleApi(const httplib::Request& req, httplib::Response& res, Caller policy,
                          Route route) {
    Call call{req, res, FormBody(), {}, {}, json::object()};
    try {
        const std::string key = req.get_header_value("APIKEY");
        if (!req.has_header("APIKEY") ||
            !SecureToken::equalConstantTime(SecureToken::sha256Hex(key), apiKeyHash_))
            throw Refused{Refusal::BadKey, "wrong or missing API key"};
        auto form = FormBody::parse(req.body);
        if (!form) throw Refused{Refusal::BadForm, "undecodable form body"};
        call.form = std::move(*form);
        if (!call.form.get("app_name").value_or("").size())
            throw Refused{Refusal::MissingParam, "no app_name"};
        authenticate(call, policy);
        (this->*route)(call);
        if (!call.userId.empty()) call.content[kUserIdParam] = call.userId;
        if (!call.newSecret.empty()) call.content["user_secret"] = call.newSecret;
        res.status = 200;
        json answer = json::object();
        answer["content"] = std::move(call.content);  // moved: a list is not copied to be sent
        res.set_content(dump(answer), kJson);
    } catch (const Refused& refused) {
        writeRefusal(res, refused.refusal);
        writeLog("POST " + req.path + " " + std::to_string(res.status) + " " + refused.detail +
                 (call.userId.empty() ? "" : " (user " + call.userId + ")"));
    } catch (const std::exception& e) {
        writeRefusal(res, Refusal::ServerError);
        writeLog("POST " + req.path + " 500 " + e.what());
    }
}

void ApiServer::authenticate(Call& call, Caller policy) {
    const std::string userId = call.form.get(kUserIdParam).value_or("");
    if (userId.empty()) {
        if (policy == Caller::Required) throw Refused{Refusal::NoUser, "no user_id"};
        if (policy == Caller::CreateIfMissing) createUser(call);
        return;
    }
    const auto hash = store_.secretHash(userId);
    if (!hash) {
        // A player whose id the store no longer knows (a reset server) starts afresh at the
        // check; every other call refuses the unknown id.
        if (policy != Caller::CreateIfMissing) throw Refused{Refusal::UnknownUser, "unknown user"};
        createUser(call);
        return;
    }
    const std::string secret = call.form.get("user_secret").value_or("");
    if (!SecureToken::equalConstantTime(SecureToken::sha256Hex(secret), *hash))
        throw Refused{Refusal::BadSecret, "user_secret does not match user " + userId};
    call.userId = userId;
}

void ApiServer::createUser(Call& call) {
    ApiStore::NewUser user = store_.issueUser();
    call.userId = std::move(user.id);
    call.newSecret = std::move(user.secret);
}

void ApiServer::appToApp(Call& call) {
    json apps = json::array();
    for (const AppOffer& app : store_.apps()) {
        apps.push_back({{"app_name", app.name},
                        {"app_name_ja", app.nameJa},
                        {"packageName", app.packageName},
                        {"app_id", app.appId},
                        {"icon_url", app.hasIcon ? config_.publicUrl + "icons/" +
                                                       std::to_string(app.id) + ".png"
                                                 : std::string()},
                        {"presentNum", app.jewels}});
    }
    json presents = json::array();
    for (const PresentOffer& p : store_.presentsFor(call.userId)) {
        presents.push_back({{"present_id", p.id},
                            {"present_name", p.name},
                            {"present_name_ja", p.nameJa},
                            {"present_num", p.jewels},
                            {"present_type", p.type}});
    }
    call.content["app2apps"] = std::move(apps);
    call.content["presents"] = std::move(presents);
}

void ApiServer::pushPresentCheck(Call& call) {
    const std::int64_t jewels = store_.pendingPushPresent(call.userId);
    call.content["present"] = {{"is_gettable", jewels > 0}, {"num", jewels}};
}

void ApiServer::pushPresentGet(Call& call) {
    const Claim claim = store_.grantPushPresent(call.userId, claimIdOf(call.form));
    const std::int64_t jewels = claim.outcome == ClaimOutcome::NotFound ? 0 : claim.jewels;
    call.content["present"] = {{"is_gettable", jewels > 0}, {"num", jewels}};
    if (jewels == 0)
        writeLog("POST " + call.req.path + " no push present waiting (user " + call.userId + ")");
}

void ApiServer::treasurePresent(Call& call) {
    const auto presentId = parseInteger(call.form.get("present_id").value_or(""));
    if (!presentId) throw Refused{Refusal::MissingParam, "present_id missing or not a number"};
    const Claim claim = store_.claimPresent(call.userId, *presentId, claimIdOf(call.form));
    const std::int64_t jewels = claim.jewels;
    switch (claim.outcome) {
        case ClaimOutcome::Granted:
        case ClaimOutcome::Repeated:  // the same claim again: its original grant
            break;
        case ClaimOutcome::AlreadyClaimed:
            throw Refused{Refusal::PresentClaimed,
                          "present " + std::to_string(*presentId) + " already claimed"};
        default:
            throw Refused{Refusal::PresentNotFound,
                          "present " + std::to_string(*presentId) + " not found"};
    }
    call.content["present"] = {{"present_id", *presentId}, {"present_num", jewels}};
}

void ApiServer::invitation(Call& call) {
    const std::string inviter = call.form.get("to_user_id").value_or("");
    if (inviter.empty()) throw Refused{Refusal::MissingParam, "to_user_id missing"};
    const PresentOffer inviterPresent{0, "Friend joined", "友達が招待IDを入力しました",
                                      config_.invitationJewels, 0};
    const Claim claim = store_.redeemInvitation(call.userId, inviter, inviterPresent,
                                                claimIdOf(call.form), config_.invitationPresents);
    switch (claim.outcome) {
        case ClaimOutcome::Granted:
            if (!claim.inviterRewarded)
                writeLog("POST " + call.req.path + " inviter " + inviter +
                         " has had all the invitation presents allowed; none added (user " +
                         call.userId + ")");
            break;
        case ClaimOutcome::Repeated:
            break;
        case ClaimOutcome::AlreadyClaimed:
            throw Refused{Refusal::InvitationUsed, "an invitation id was already redeemed"};
        case ClaimOutcome::OwnId:
            throw Refused{Refusal::InvitationOwn, "own invitation id"};
        case ClaimOutcome::NotFound:
            throw Refused{Refusal::InvitationUnknown, "unknown invitation id"};
    }
    call.content["present"] = {{"present_Num", claim.jewels},
                               {"present_name", "Invitation bonus"},
                               {"present_name_ja", "招待ボーナス"}};
}

namespace {

std::string claimIdOf(const FormBody& form) {
    const std::string claimId = form.get("claim_id").value_or("");
    if (!claimId.empty() && !isValidClaimId(claimId))
        throw Refused{Refusal::MissingParam, "claim_id malformed"};
    return claimId;
}

}  // namespace

void ApiServer::icon(const httplib::Request& req, httplib::Response& res) {
    const auto appId = parseInteger(req.matches[1]);
    std::optional<std::string> png;
    try {
        if (appId) png = store_.appIcon(*appId);
    } catch (const std::exception& e) {
        writeRefusal(res, Refusal::ServerError);
        writeLog("GET " + req.path + " 500 " + e.what());
        return;
    }
    if (!png) {
        writeRefusal(res, Refusal::UnknownPath);
        return;
    }
    res.set_content(*png, "image/png");
}

}  // namespace server
