#pragma once
// The API server's store on PostgreSQL, so that several server processes (on one machine or
// several) serve the same players. A pool of libpq connections; every claim is one transaction
// that leans on primary keys and row locks, so a present is paid once however many processes
// take the same claim at once. A call is one round trip to the database: each claim one call of a
// function the schema setup creates (a granted present claim one plain statement; one that
// statement does not grant then asks the function, a second trip), the offer list one
// statement, and a player's secret hash is read once. PostgreSQL groups the syncs
// of concurrent commits itself; a call is answered after its commit (synchronous_commit as the
// server is configured, on by default).
//
// At start the schema is created (or brought up to date) under an advisory lock, so servers
// started together do it once; a database that holds tables of another program, or a schema of
// a newer server, is refused with a StoreError.
#include <libpq-fe.h>

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "server/ApiStore.h"

namespace server {

class PgApiStore : public ApiStore {
  public:
    static constexpr int kSchemaVersion = 3;

    /// `uri`: a libpq connection URI ("postgresql://user@host:port/db"). `maxConnections`:
    /// connections this store opens at most; calls beyond them wait for a free one.
    explicit PgApiStore(const std::string& uri, int maxConnections = 32);
    ~PgApiStore() override;
    PgApiStore(const PgApiStore&) = delete;
    PgApiStore& operator=(const PgApiStore&) = delete;

    bool createUser(const std::string& id, const std::string& secretHash) override;
    std::optional<std::string> secretHash(const std::string& userId) override;
    std::vector<AppOffer> apps() override;
    std::optional<std::string> appIcon(std::int64_t appId) override;
    std::vector<PresentOffer> presentsFor(const std::string& userId) override;
    Offers offersFor(const std::string& userId) override;
    std::int64_t pendingPushPresent(const std::string& userId) override;
    Claim grantPushPresent(const std::string& userId, const std::string& claimId) override;
    Claim claimPresent(const std::string& userId, std::int64_t presentId,
                       const std::string& claimId) override;
    Claim redeemInvitation(const std::string& userId, const std::string& inviterId,
                           const PresentOffer& inviterReward, const std::string& claimId,
                           const InvitationLimits& limits) override;
    std::int64_t addPresent(const PresentOffer& present, const std::string& owner) override;
    std::int64_t addPushPresent(const std::string& userId, std::int64_t jewels) override;
    std::int64_t addApp(const AppOffer& app, const std::string& iconPng) override;
    std::vector<UserSummary> users() override;

    // One pooled connection and its results (defined in the source file).
    class Connection;

  private:
    /// Runs `fn` on a pooled connection (inside a transaction when `transaction`), again when
    /// PostgreSQL asks for it (a deadlock or serialization failure).
    template <typename Fn>
    auto with(bool transaction, Fn&& fn) -> decltype(fn(std::declval<Connection&>()));
    std::unique_ptr<Connection> connect();
    void prepareSchema();

    std::string uri_;
    /// The URI without its password, for messages.
    std::string shownUri_;
    int maxConnections_;
    /// A call waiting for a connection. Connections given back go to the longest waiter, so
    /// under load no call waits much longer than the others (a shared wake-up lets newcomers
    /// overtake, and some calls waited a hundred milliseconds while most took a few).
    struct Waiter {
        std::condition_variable handedOver;
        std::unique_ptr<Connection> connection;  // an idle one, or none: open one in its place
        bool ready = false;
    };
    std::mutex poolMutex_;
    std::deque<Waiter*> waiters_;
    std::vector<std::unique_ptr<Connection>> idle_;
    int open_ = 0;

    /// Secret hashes read before. A player's hash never changes once stored (a taken id is
    /// refused, never overwritten, and players are never removed), so a hash read once is
    /// right for as long as the server runs: every call after a player's first skips that
    /// round trip. Bounded: emptied when full.
    static constexpr std::size_t kKnownHashesMax = 100000;
    std::mutex hashesMutex_;
    std::unordered_map<std::string, std::string> knownHashes_;
};

}  // namespace server
