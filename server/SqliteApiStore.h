#pragma once
// The API server's store in one SQLite file (WAL, synchronous=FULL: a commit that was answered
// survives a power loss). All writes go through one writer thread with its own connection: the
// writes waiting at that moment are committed together, one transaction and one sync, and each
// caller is answered only once that commit is durable. Reads use connections of their own from
// a pool and never wait for the writer; they see the last committed state.
//
// At start the file is checked before anything is written: a SQLite file of another program,
// one made by a newer server, a damaged one (quick_check) or one that cannot be written is
// refused with a StoreError saying so, rather than served as failures later.
#include <sqlite3.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/ApiStore.h"

namespace server {

class SqliteApiStore : public ApiStore {
  public:
    /// `PRAGMA application_id` of this server's files ("EmbS").
    static constexpr int kApplicationId = 0x456D6253;
    /// `PRAGMA user_version`: the schema this build writes. Files of older builds are brought up
    /// to it at start; files of newer ones are refused.
    static constexpr int kSchemaVersion = 2;
    /// Log pages after which the log is copied back into the file (40 MB of 4 KB pages). A
    /// copy ends with a sync of the database file, and a commit whose sync lands in it waits for
    /// that write-back too (a copy of 108 ms held commits for 34-51 ms). At SQLite's default of
    /// 1,000 pages a steady claim load copied about three times a second; a claim writes the
    /// same few index pages again and again, so a longer log copies each of them once: a copy
    /// of 10,000 pages took about as long as one of 1,000 and comes ten times less often. The
    /// log is never truncated, so once it has grown to this size commits overwrite it in place.
    static constexpr int kCheckpointPages = 10000;

    /// Opens (or creates) the database file and checks it; throws StoreError naming the file
    /// and what is wrong when it cannot be used.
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

    /// Transactions committed so far (each holds one or more writes).
    std::int64_t commits() const;

    // The file's connections and statements (defined in the source file).
    class Connection;
    class Query;

  private:
    struct Job {
        std::function<void(Connection&)> run;
        std::promise<void> done;
    };

    /// Runs `fn` on the writer's connection inside the next batch; returns once it is durable.
    template <typename Fn>
    auto write(Fn&& fn) -> decltype(fn(std::declval<Connection&>()));
    /// Runs `fn` on a reader connection of the pool.
    template <typename Fn>
    auto read(Fn&& fn) -> decltype(fn(std::declval<Connection&>()));

    void checkAndPrepare();
    void writerLoop();
    void runBatch(std::vector<Job*>& batch);
    void checkpointLoop();
    /// SQLite's call after each commit, with the pages in the log: wakes the checkpointer.
    static int afterCommit(void* store, sqlite3* db, const char* name, int pages);

    std::string path_;
    std::unique_ptr<Connection> writer_;

    std::mutex queueMutex_;
    std::condition_variable queueReady_;
    std::deque<Job*> queue_;
    bool stopping_ = false;
    std::atomic<std::int64_t> commits_{0};
    std::thread writerThread_;

    std::mutex readersMutex_;
    std::vector<std::unique_ptr<Connection>> idleReaders_;

    std::unique_ptr<Connection> checkpointer_;
    std::mutex checkpointMutex_;
    std::condition_variable checkpointWanted_;
    bool checkpointDue_ = false;
    bool checkpointStopping_ = false;
    std::thread checkpointThread_;
};

}  // namespace server
