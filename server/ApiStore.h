#pragma once
// What the API server keeps: players, offers, presents and claims. Narrow on purpose, so the
// SQLite store (one machine) and the PostgreSQL store (several server processes) stand behind
// the same calls. Every claim is one atomic step in the store: a repeated or concurrent claim
// is paid once, and a claim that names a claim id the player used before is answered with the
// original grant instead of being paid again.
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace server {

/// Thrown by a store when its database fails (not for refusals, which are results).
class StoreError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct AppOffer {
    std::int64_t id = 0;
    std::string name;
    std::string nameJa;
    std::string packageName;
    std::string appId;
    std::int64_t jewels = 0;
    bool hasIcon = false;
};

struct PresentOffer {
    std::int64_t id = 0;
    std::string name;
    std::string nameJa;
    std::int64_t jewels = 0;
    std::int64_t type = 0;
};

struct UserSummary {
    std::string id;
    std::int64_t createdAt = 0;  // seconds since 1970
    std::string invitedBy;       // empty until the player has redeemed an invitation id
    std::int64_t claims = 0;     // presents and push presents received
};

enum class ClaimOutcome {
    Granted,
    Repeated,        // the claim id was this very claim's: the original grant, nothing paid now
    AlreadyClaimed,  // this player has had it (or, for invitations, has redeemed one)
    NotFound,        // no such present or player, or not this player's; no push present waiting
    OwnId,           // an invitation id that is the player's own
};

struct Claim {
    ClaimOutcome outcome = ClaimOutcome::NotFound;
    std::int64_t jewels = 0;  // what the grant paid (Granted and Repeated)
    /// Invitations: whether the inviting player got a present (false beyond their cap).
    bool inviterRewarded = false;
};

/// Invitation presents one inviting player can receive; 0 is no limit.
struct InvitationLimits {
    std::int64_t perDay = 0;  // in any 24 hours
    std::int64_t total = 0;
};

/// Every player with what users() reports: id, created_at, invited_by ('' when none) and the
/// presents and push presents received, counted per player in one pass over each claims table
/// (not once per player), oldest first. The same statement serves both stores.
inline constexpr const char* kUserSummariesQuery =
    "SELECT u.id, u.created_at, COALESCE(u.invited_by, ''), "
    "COALESCE(pc.n, 0) + COALESCE(pg.n, 0) FROM users u "
    "LEFT JOIN (SELECT user_id, COUNT(*) AS n FROM present_claims GROUP BY user_id) "
    "  pc ON pc.user_id = u.id "
    "LEFT JOIN (SELECT user_id, COUNT(*) AS n FROM push_grants GROUP BY user_id) "
    "  pg ON pg.user_id = u.id "
    "ORDER BY u.created_at, u.id";

/// A claim id from a game: 1 to 64 letters, digits, "-" or "_"; empty for an old game.
bool isValidClaimId(const std::string& claimId);

class ApiStore {
  public:
    virtual ~ApiStore();

    struct NewUser {
        std::string id;      // 8 letters and digits, unique
        std::string secret;  // 32 letters and digits; the store keeps only its hash
    };
    /// Draws a fresh id and secret from the secure random source and stores the player.
    NewUser issueUser();

    /// False when the id is taken (the caller draws another).
    virtual bool createUser(const std::string& id, const std::string& secretHash) = 0;
    /// The stored hash of the player's secret; nothing for an unknown id.
    virtual std::optional<std::string> secretHash(const std::string& userId) = 0;

    virtual std::vector<AppOffer> apps() = 0;
    /// The PNG bytes of an app's icon; nothing when the app or its icon is missing.
    virtual std::optional<std::string> appIcon(std::int64_t appId) = 0;

    /// Presents on offer, in id order: the shared ones and, with a user, that player's own,
    /// leaving out those the player has claimed. An empty user lists the shared ones only.
    virtual std::vector<PresentOffer> presentsFor(const std::string& userId) = 0;
    struct Offers {
        std::vector<AppOffer> apps;
        std::vector<PresentOffer> presents;
    };
    /// apps() and presentsFor(userId) together, as one offer list shows them (a store with a
    /// database across the network fetches both in one go).
    virtual Offers offersFor(const std::string& userId);
    /// Jewels of the oldest push present waiting for the player, 0 for none.
    virtual std::int64_t pendingPushPresent(const std::string& userId) = 0;

    // Claims. `claimId` (may be empty) is kept with a grant; the same id again answers
    // Repeated with the original jewels, an id the player used for another claim AlreadyClaimed
    // (NotFound for push presents).
    /// Grants the oldest waiting push present (NotFound when none was waiting).
    virtual Claim grantPushPresent(const std::string& userId, const std::string& claimId) = 0;
    /// Claims a present for the player.
    virtual Claim claimPresent(const std::string& userId, std::int64_t presentId,
                               const std::string& claimId) = 0;
    /// Redeems another player's invitation id: once per player, never one's own. The player is
    /// paid `inviterReward.jewels`; the inviting player gets the present `inviterReward` (its id
    /// is ignored) unless that would pass `limits`.
    virtual Claim redeemInvitation(const std::string& userId, const std::string& inviterId,
                                   const PresentOffer& inviterReward, const std::string& claimId,
                                   const InvitationLimits& limits) = 0;

    // Administration.
    /// A present for every player (empty owner) or for one player; its id.
    virtual std::int64_t addPresent(const PresentOffer& present, const std::string& owner) = 0;
    /// A push present for one player or, with an empty user, for every player (also later ones).
    virtual std::int64_t addPushPresent(const std::string& userId, std::int64_t jewels) = 0;
    /// Adds an offer, or replaces the one of the same name; its id.
    virtual std::int64_t addApp(const AppOffer& app, const std::string& iconPng) = 0;
    /// Every player, oldest first.
    virtual std::vector<UserSummary> users() = 0;
};

/// The store `db` names: a "postgresql://" or "postgres://" connection URI, or else the path of
/// a SQLite file. Checks it at once; throws StoreError saying what is wrong.
std::unique_ptr<ApiStore> openApiStore(const std::string& db);
/// Whether `db` names a PostgreSQL database rather than a SQLite file.
bool isPostgresUri(const std::string& db);
/// `db` as it may be shown or logged: a password in a URI is masked.
std::string shownDatabaseName(const std::string& db);

}  // namespace server
