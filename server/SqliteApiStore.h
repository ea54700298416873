#pragma once
// The API server's store in one SQLite file (WAL). One connection, used by one request at a
// time; statements are prepared once and reused; every claim runs in its own IMMEDIATE
// transaction and leans on primary keys, so it also pays once when several server processes
// share the file.
#include <sqlite3.h>

#include <map>
#include <mutex>
#include <string>

#include "server/ApiStore.h"

namespace server {

class SqliteApiStore : public ApiStore {
  public:
    /// Opens (or creates) the database file; throws StoreError naming the file when it cannot.
    explicit SqliteApiStore(const std::string& path);
    ~SqliteApiStore() override;
    SqliteApiStore(const SqliteApiStore&) = delete;
    SqliteApiStore& operator=(const SqliteApiStore&) = delete;

    bool createUser(const std::string& id, const std::string& secretHash) override;
    std::optional<std::string> secretHash(const std::string& userId) override;
    std::vector<AppOffer> apps() override;
    std::optional<std::string> appIcon(std::int64_t appId) override;
    std::vector<PresentOffer> presentsFor(const std::string& userId) override;
    std::int64_t pendingPushPresent(const std::string& userId) override;
    std::int64_t grantPushPresent(const std::string& userId) override;
    ClaimOutcome claimPresent(const std::string& userId, std::int64_t presentId,
                              std::int64_t& jewels) override;
    ClaimOutcome redeemInvitation(const std::string& userId, const std::string& inviterId,
                                  const PresentOffer& inviterReward) override;
    std::int64_t addPresent(const PresentOffer& present, const std::string& owner) override;
    std::int64_t addPushPresent(const std::string& userId, std::int64_t jewels) override;
    std::int64_t addApp(const AppOffer& app, const std::string& iconPng) override;
    std::vector<UserSummary> users() override;

  private:
    class Query;

    sqlite3_stmt* prepared(const char* sql);
    void exec(const char* sql);
    /// Steps a statement that returns no rows (BEGIN, COMMIT) from the prepared cache.
    void runPrepared(const char* sql);
    void createSchema();
    /// Inserts a present (for every player with an empty owner); its id. Caller holds the lock.
    std::int64_t insertPresent(const PresentOffer& present, const std::string& owner);
    std::int64_t pendingPushId(const std::string& userId, std::int64_t& jewels);
    template <typename Fn>
    auto inTransaction(Fn&& fn) -> decltype(fn());
    [[noreturn]] void fail(const char* what);

    std::string path_;
    sqlite3* db_ = nullptr;
    std::mutex mutex_;
    std::map<const char*, sqlite3_stmt*> statements_;
};

}  // namespace server
