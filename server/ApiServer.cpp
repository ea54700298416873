#include "server/ApiServer.h"

#include <charconv>
#include <nlohmann/json.hpp>
#include <vector>

#include "server/FormBody.h"
#include "server/LogWriter.h"
#include "server/ClientAddress.h"
#include "server/NewPlayerLimit.h"
#include "server/RefusalLog.h"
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
    HeadersTooLarge,
    TooManyNewPlayers,
    Busy,
    Deadline,
    Count,
};

// The texts are string literals, so the pointers stay valid for the whole run and nothing here
// owns memory.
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
    {431, "The request headers are too large.", "リクエストのヘッダーが大きすぎます。"},
    {429, "Too many new players from this network. Please try again later.",
     "このネットワークからの新規登録が多すぎます。しばらくしてからもう一度お試しください。"},
    {503, "The server is busy. Please try again later.",
     "サーバーが混み合っています。しばらくしてからもう一度お試しください。"},
    // Never sent: a request not in by its deadline is dropped. Kept for its log line.
    {408, "The request took too long.", "リクエストに時間がかかりすぎました。"},
};
static_assert(std::size(kRefusals) == static_cast<std::size_t>(Refusal::Count));

// A refusal raised inside a call; `detail` goes to the log only.
struct Refused {
    Refusal refusal;
    std::string detail;
};

constexpr const char* kJson = "application/json; charset=utf-8";

// Compact output with UTF-8 left unescaped, to match the charset in kJson. The replace handler
// puts U+FFFD in place of invalid UTF-8; the default handler would throw, and one bad stored name
// would fail the whole answer.
std::string dump(const json& value) {
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

void writeRefusal(HttpResponse& res, Refusal refusal) {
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

// The whole text must be one number in range: "12" gives 12 and "-5" gives -5, while "", "12a",
// "+5" and " 5" give nothing. A number too large for 64 bits sets ec and gives nothing either.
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

// The app id of an icon path "/icons/<1 to 18 digits>.png".
std::optional<std::int64_t> iconId(const std::string& path) {
    const std::string prefix = "/icons/", suffix = ".png";
    if (path.size() <= prefix.size() + suffix.size() || path.rfind(prefix, 0) != 0 ||
        path.compare(path.size() - suffix.size(), suffix.size(), suffix) != 0)
        return std::nullopt;
    const std::string digits =
        path.substr(prefix.size(), path.size() - prefix.size() - suffix.size());
    if (digits.size() > 18 || digits.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return parseInteger(digits);
}


}  // namespace

struct ApiServer::Call {
    const HttpRequest& req;
    HttpResponse& res;
    FormBody form;
    std::string userId;     // empty for a call that names no player
    std::string newSecret;  // set when this call created the player
    // Starts as an object, so keys can be added to it directly.
    json content = json::object();
};

ApiServer::ApiServer(ApiStore& store, ApiServerConfig config)
    : store_(store), config_(std::move(config)) {
    // Comparing fixed-length digests keeps the comparison's time independent of the key's length.
    apiKeyHash_ = SecureToken::sha256Hex(config_.apiKey);
    if (config_.threads > 0) config_.http.threads = config_.threads;
    refusalLog_ = std::make_unique<RefusalLog>([this](const std::string& line) { writeLog(line); });
    newPlayers_ = std::make_unique<NewPlayerLimit>(config_.newPlayersPerMinute);

    addApiRoute("/masterdata/app2app/Android", Caller::Optional, &ApiServer::appToApp);
    addApiRoute("/users/present/check", Caller::CreateIfMissing, &ApiServer::pushPresentCheck);
    addApiRoute("/users/present/get", Caller::Required, &ApiServer::pushPresentGet);
    addApiRoute("/users/get/treasure_present", Caller::Required, &ApiServer::treasurePresent);
    addApiRoute("/users/invitation/input/user_id", Caller::Required, &ApiServer::invitation);

    HttpHandlers handlers;
    handlers.head = [this](const HttpRequest& req, HttpResponse& res) {
        return checkHead(req, res);
    };
    handlers.request = [this](const HttpRequest& req, HttpResponse& res) {
        handleRequest(req, res);
    };
    handlers.refused = [this](FrontRefusal why, const HttpRequest& req, HttpResponse& res) {
        handleFrontRefusal(why, req, res);
    };
    handlers.tick = [this] { refusalLog_->flush(!front_->isRunning()); };
    front_ = std::make_unique<HttpFront>(config_.http, std::move(handlers));
}

ApiServer::~ApiServer() {
    stop();
    front_.reset();
}

int ApiServer::bind(const std::string& host, int port) {
    const int bound = front_->bind(host, port);
    if (bound > 0 && config_.publicUrl.empty()) {
        const bool v6 = host.find(':') != std::string::npos;
        config_.publicUrl =
            "http://" + (v6 ? "[" + host + "]" : host) + ":" + std::to_string(bound) + "/";
    }
    return bound;
}

bool ApiServer::serve() { return front_->serve(); }

void ApiServer::stop() {
    if (front_) front_->stop();
}

void ApiServer::writeLog(const std::string& line) const {
    if (!config_.log) return;
    // Paths and ids come from the caller (decoded): a line break in them must not forge lines,
    // nor raw bytes reach the log.
    config_.log(LogWriter::printable(line));
}

void ApiServer::logRefusal(int kind, const std::string& line) {
    const RefusalText& text = kRefusals[kind];
    refusalLog_->add(kind, std::to_string(text.status) + " " + text.en, line);
}

void ApiServer::addApiRoute(const std::string& path, Caller policy, Route route) {
    routes_[path] = ApiRoute{policy, route};
}

bool ApiServer::checkHead(const HttpRequest& req, HttpResponse& res) {
    const auto found = routes_.find(req.path);
    // Only a refusal is logged with its address: an accepted head does not look for it.
    const auto from = [&] { return " from " + clientAddress(req, config_.trustedProxies); };
    if (found != routes_.end()) {
        if (req.method == "POST") {
            const auto key = req.header("APIKEY");
            if (key && SecureToken::equalConstantTime(SecureToken::sha256Hex(*key), apiKeyHash_))
                return false;
            writeRefusal(res, Refusal::BadKey);
            logRefusal(static_cast<int>(Refusal::BadKey),
                       "POST " + req.path + " 401 wrong or missing API key" + from());
            return true;
        }
        for (const char* method : {"GET", "HEAD", "PUT", "DELETE", "PATCH"}) {
            if (req.method == method) {
                writeRefusal(res, Refusal::WrongMethod);
                res.headers.emplace_back("Allow", "POST");
                return true;
            }
        }
    } else if ((req.method == "GET" || req.method == "HEAD") && iconId(req.path)) {
        return false;
    }
    writeRefusal(res, Refusal::UnknownPath);
    logRefusal(static_cast<int>(Refusal::UnknownPath), req.method + " " + req.path + " 404" + from());
    return true;
}

void ApiServer::handleRequest(const HttpRequest& req, HttpResponse& res) {
    const auto found = routes_.find(req.path);
    if (found == routes_.end()) return icon(req, res);
    handleApi(req, res, found->second.policy, found->second.route);
}

void ApiServer::handleFrontRefusal(FrontRefusal why, const HttpRequest& req, HttpResponse& res) {
    Refusal refusal = Refusal::BadForm;
    const char* detail = "unreadable request";
    switch (why) {
        case FrontRefusal::BadRequest:
            break;
        case FrontRefusal::BodyTooLarge:
            refusal = Refusal::TooLarge;
            detail = "body over the limit";
            break;
        case FrontRefusal::HeadersTooLarge:
            refusal = Refusal::HeadersTooLarge;
            detail = "header over the limit";
            break;
        case FrontRefusal::TooManyConnections:
            refusal = Refusal::Busy;
            detail = "over the connection cap";
            break;
        case FrontRefusal::Deadline:
            refusal = Refusal::Deadline;
            detail = "dropped: not in by its deadline";
            break;
    }
    writeRefusal(res, refusal);
    const std::string what = req.method.empty()
                                 ? std::string("request")
                                 : req.method + " " + (req.path.empty() ? req.target : req.path);
    // A dropped request gets no answer: its line names no status.
    const std::string status =
        why == FrontRefusal::Deadline ? std::string() : std::to_string(res.status) + " ";
    logRefusal(static_cast<int>(refusal),
               what + " " + status + detail + " from " +
                   clientAddress(req, config_.trustedProxies));
}

void ApiServer::handleApi(const HttpRequest& req, HttpResponse& res, Caller policy, Route route) {
    Call call{req, res, FormBody(), {}, {}, json::object()};
    try {
        // The API key was checked from the headers, before the body was read.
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
        logRefusal(static_cast<int>(refused.refusal),
                   "POST " + req.path + " " + std::to_string(res.status) + " " + refused.detail +
                       (call.userId.empty() ? "" : " (user " + call.userId + ")") + " from " +
                       clientAddress(req, config_.trustedProxies));
    } catch (const std::exception& e) {
        writeRefusal(res, Refusal::ServerError);
        logRefusal(static_cast<int>(Refusal::ServerError), "POST " + req.path + " 500 " + e.what());
    }
}

// Returns with call.userId set, or with it empty when the policy is Optional and no id was sent.
// The later steps rely on a non-empty id being one that was checked or just created.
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
        // The id that was sent is not reused. A new one is drawn, and the game has to go on with
        // the id and secret in this answer.
        createUser(call);
        return;
    }
    // A missing secret is hashed and compared as empty text, like any other value.
    const std::string secret = call.form.get("user_secret").value_or("");
    if (!SecureToken::equalConstantTime(SecureToken::sha256Hex(secret), *hash))
        throw Refused{Refusal::BadSecret, "user_secret does not match user " + userId};
    // Set only after the secret has matched, so the log's "(user ...)" suffix never shows an
    // unproven id.
    call.userId = userId;
}

void ApiServer::createUser(Call& call) {
    if (!newPlayers_->allow(clientAddress(call.req, config_.trustedProxies)))
        throw Refused{Refusal::TooManyNewPlayers, "new players from this address over " +
                                                      std::to_string(config_.newPlayersPerMinute) +
                                                      " a minute"};
    ApiStore::NewUser user = store_.issueUser();
    call.userId = std::move(user.id);
    call.newSecret = std::move(user.secret);
}

void ApiServer::appToApp(Call& call) {
    const ApiStore::Offers offers = store_.offersFor(call.userId);
    json apps = json::array();
    for (const AppOffer& app : offers.apps) {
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
    for (const PresentOffer& p : offers.presents) {
        presents.push_back({{"present_id", p.id},
                            {"present_name", p.name},
                            {"present_name_ja", p.nameJa},
                            {"present_num", p.jewels},
                            {"present_type", p.type}});
    }
    call.content["app2apps"] = std::move(apps);
    call.content["presents"] = std::move(presents);
}

// Only looks and grants nothing, so asking again does no harm; pushPresentGet does the paying.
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

void ApiServer::icon(const HttpRequest& req, HttpResponse& res) {
    const auto appId = iconId(req.path);
    std::optional<std::string> png;
    try {
        if (appId) png = store_.appIcon(*appId);
    } catch (const std::exception& e) {
        writeRefusal(res, Refusal::ServerError);
        logRefusal(static_cast<int>(Refusal::ServerError), "GET " + req.path + " 500 " + e.what());
        return;
    }
    if (!png) {
        writeRefusal(res, Refusal::UnknownPath);
        return;
    }
    res.set_content(*png, "image/png");
}

}  // namespace server
