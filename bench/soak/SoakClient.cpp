// The clients' side of bench/server-soak.sh: many players claiming presents and listing offers
// while the servers are killed and restarted under them, then a ledger check against the
// database itself.
//
// Each claimer walks (player, present) pairs no one else claims and sends each claim with a
// claim id of its own, as the game does. An answer that does not come (a killed server, a
// dropped connection, a 5xx) is retried with the same id until one comes. Every 200 goes into
// the clients' ledger; every tenth grant is also claimed again with a fresh id, as a second
// device would, which must be refused. At the end the ledger and the database must agree:
// every claim answered 200 is in the database exactly once, no present is paid twice, and every
// claim the database paid was answered to its client (none lost).
//
//   embervale-soak-client --url URL --db DB --presents N --seconds S [--claimers 64]
//                         [--readers 64] [--players 2000] [--pause-ms 50] [--api-key KEY]
// --db: the server's SQLite file or PostgreSQL URI, read only for the check. Presents 1..N must
// be on offer to everyone, present i worth i jewels. Exit status 0 when the ledger is whole.
#include <httplib.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

struct Options {
    std::string url;
    std::string db;
    std::string apiKey = "EmbervaleLocalDevelopmentKey0123456789abcdefghijkl";
    int presents = 0;
    int seconds = 60;
    int claimers = 64;
    int readers = 64;
    int players = 2000;
    int pauseMs = 50;  // each claimer's pause between claims (readers: a fifth of it)
};

struct Player {
    std::string id;
    std::string secret;
};

struct Answer {
    int status = 0;  // 0: none came
    nlohmann::json body;
};

// One client connection (kept alive between calls, opened again after a failure).
class Caller {
  public:
    Caller(const std::string& url, std::string key) : http_(url), key_(std::move(key)) {
        http_.set_connection_timeout(2);
        http_.set_read_timeout(10);
        http_.set_keep_alive(true);
    }
    Answer post(const std::string& path, const std::string& form, const Player& p = {}) {
        std::string body = form + "app_name=Embervale&";
        if (!p.id.empty()) body += "user_id=" + p.id + "&user_secret=" + p.secret + "&";
        auto res = http_.Post(path, {{"APIKEY", key_}}, body, "application/x-www-form-urlencoded");
        Answer a;
        if (!res) return a;
        a.status = res->status;
        a.body = nlohmann::json::parse(res->body, nullptr, false);
        return a;
    }

  private:
    httplib::Client http_;
    std::string key_;
};

std::string randomClaimId(std::mt19937_64& rng) {
    static const char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::uniform_int_distribution<int> pick(0, sizeof kAlphabet - 2);
    std::string id;
    for (int i = 0; i < 32; ++i) id += kAlphabet[pick(rng)];
    return id;
}

// One claim answered 200, as the client credited it.
struct Credit {
    std::string user;
    std::int64_t present = 0;
    std::string claimId;
    std::int64_t jewels = 0;
    bool afterLostAnswer = false;
};

struct Counts {
    std::atomic<std::int64_t> granted{0}, lostAnswers{0}, retriedGranted{0}, refusedOnRetry{0},
        wrongAnswer{0}, unresolved{0}, secondDeviceRefused{0}, secondDevicePaid{0}, readsOk{0},
        readsFailed{0};
};

// The rows of the database's claims, for the check.
struct DbClaims {
    std::map<std::pair<std::string, std::int64_t>, int> presentClaims;  // (user, present) -> n
    std::map<std::pair<std::string, std::string>, std::pair<std::int64_t, std::int64_t>>
        claimIds;  // (user, claim id) -> (present, jewels), present claims only
    std::string error;
};

DbClaims readSqlite(const std::string& path) {
    DbClaims out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        out.error = "cannot open " + path + ": " + sqlite3_errmsg(db);
        sqlite3_close(db);
        return out;
    }
    sqlite3_busy_timeout(db, 30000);
    auto each = [&](const char* sql, auto&& row) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
            out.error = std::string(sql) + ": " + sqlite3_errmsg(db);
            return;
        }
        while (sqlite3_step(stmt) == SQLITE_ROW) row(stmt);
        sqlite3_finalize(stmt);
    };
    auto text = [](sqlite3_stmt* s, int c) {
        return std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, c)));
    };
    each("SELECT user_id, present_id FROM present_claims", [&](sqlite3_stmt* s) {
        ++out.presentClaims[{text(s, 0), sqlite3_column_int64(s, 1)}];
    });
    each("SELECT user_id, claim_id, target, jewels FROM claim_ids WHERE kind = 1",
         [&](sqlite3_stmt* s) {
             out.claimIds[{text(s, 0), text(s, 1)}] = {sqlite3_column_int64(s, 2),
                                                       sqlite3_column_int64(s, 3)};
         });
    sqlite3_close(db);
    return out;
}

DbClaims readPostgres(const std::string& uri) {
    DbClaims out;
    PGconn* conn = PQconnectdb(uri.c_str());
    if (PQstatus(conn) != CONNECTION_OK) {
        out.error = std::string("cannot connect: ") + PQerrorMessage(conn);
        PQfinish(conn);
        return out;
    }
    auto each = [&](const char* sql, auto&& row) {
        PGresult* r = PQexec(conn, sql);
        if (PQresultStatus(r) != PGRES_TUPLES_OK) {
            out.error = std::string(sql) + ": " + PQresultErrorMessage(r);
        } else {
            for (int i = 0; i < PQntuples(r); ++i) row(r, i);
        }
        PQclear(r);
    };
    each("SELECT user_id, present_id FROM present_claims", [&](PGresult* r, int i) {
        ++out.presentClaims[{PQgetvalue(r, i, 0), std::stoll(PQgetvalue(r, i, 1))}];
    });
    each("SELECT user_id, claim_id, target, jewels FROM claim_ids WHERE kind = 1",
         [&](PGresult* r, int i) {
             out.claimIds[{PQgetvalue(r, i, 0), PQgetvalue(r, i, 1)}] = {
                 std::stoll(PQgetvalue(r, i, 2)), std::stoll(PQgetvalue(r, i, 3))};
         });
    PQfinish(conn);
    return out;
}

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string k = argv[i], v = argv[i + 1];
        if (k == "--url")
            o.url = v;
        else if (k == "--db")
            o.db = v;
        else if (k == "--api-key")
            o.apiKey = v;
        else if (k == "--presents")
            o.presents = std::atoi(v.c_str());
        else if (k == "--seconds")
            o.seconds = std::atoi(v.c_str());
        else if (k == "--claimers")
            o.claimers = std::atoi(v.c_str());
        else if (k == "--readers")
            o.readers = std::atoi(v.c_str());
        else if (k == "--players")
            o.players = std::atoi(v.c_str());
        else if (k == "--pause-ms")
            o.pauseMs = std::atoi(v.c_str());
        else
            return false;
    }
    return !o.url.empty() && !o.db.empty() && o.presents > 0 && o.players > 0 && o.claimers > 0 &&
           o.seconds > 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr,
                     "usage: embervale-soak-client --url URL --db DB --presents N --seconds S "
                     "[--claimers N] [--readers N] [--players N] [--api-key KEY]\n");
        return 2;
    }
    // Players, made as fresh installs are (the check call hands out ids and secrets). A
    // server restarting now and then only delays this.
    std::vector<Player> players;
    {
        std::mutex made;
        std::vector<std::thread> makers;
        // Each new player is a write, answered after its commit: many at once share the syncs.
        const auto giveUp = Clock::now() + 300s;
        for (int t = 0; t < 64; ++t) {
            makers.emplace_back([&] {
                Caller caller(o.url, o.apiKey);
                while (Clock::now() < giveUp) {
                    const Answer a = caller.post("/users/present/check", "");
                    if (a.status == 200 && a.body.is_object()) {
                        const auto& c = a.body["content"];
                        std::lock_guard lock(made);
                        if (static_cast<int>(players.size()) >= o.players) return;
                        players.push_back({c.value("user_id", ""), c.value("user_secret", "")});
                    } else {
                        std::this_thread::sleep_for(50ms);
                    }
                }
            });
        }
        for (auto& t : makers) t.join();
        if (static_cast<int>(players.size()) < o.players) {
            std::fprintf(stderr, "soak: could make only %zu players\n", players.size());
            return 1;
        }
    }
    std::printf("soak: %zu players, %d presents, %d claimers, %d readers, %d s\n", players.size(),
                o.presents, o.claimers, o.readers, o.seconds);
    std::fflush(stdout);

    Counts n;
    std::mutex ledgerMutex;
    std::vector<Credit> ledger;
    std::atomic<std::int64_t> nextPair{0};
    const std::int64_t pairs = static_cast<std::int64_t>(players.size()) * o.presents;
    const auto end = Clock::now() + std::chrono::seconds(o.seconds);
    // Claims whose answers were lost keep being retried past the end, until the servers are
    // back for good; one that gets no answer within this is unresolved.
    const auto retryLimit = end + 120s;

    std::vector<std::thread> threads;
    for (int t = 0; t < o.claimers; ++t) {
        threads.emplace_back([&, t] {
            std::mt19937_64 rng(std::random_device{}() ^ static_cast<std::uint64_t>(t));
            Caller caller(o.url, o.apiKey);
            while (Clock::now() < end) {
                const std::int64_t k = nextPair++;
                if (k >= pairs) return;
                const Player& p = players[static_cast<std::size_t>(k % players.size())];
                const std::int64_t present = k / static_cast<std::int64_t>(players.size()) + 1;
                const std::string claimId = randomClaimId(rng);
                const std::string form =
                    "present_id=" + std::to_string(present) + "&claim_id=" + claimId + "&";
                bool lost = false;
                for (;;) {
                    const Answer a = caller.post("/users/get/treasure_present", form, p);
                    if (a.status == 200) {
                        const auto jewels = a.body.is_object() ? a.body["content"]["present"].value(
                                                                     "present_num", -1)
                                                               : -1;
                        if (jewels != present) {
                            ++n.wrongAnswer;
                            break;
                        }
                        ++n.granted;
                        if (lost) ++n.retriedGranted;
                        std::lock_guard lock(ledgerMutex);
                        ledger.push_back({p.id, present, claimId, jewels, lost});
                        break;
                    }
                    if (a.status == 409 && lost) {
                        ++n.refusedOnRetry;  // the lost claim was paid, and not recognised
                        break;
                    }
                    if (a.status != 0 && a.status < 500) {
                        ++n.wrongAnswer;
                        break;
                    }
                    // No answer, or a server fault: the same claim again shortly.
                    if (!lost) ++n.lostAnswers;
                    lost = true;
                    if (Clock::now() > retryLimit) {
                        ++n.unresolved;
                        break;
                    }
                    std::this_thread::sleep_for(100ms);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(o.pauseMs));
                if (k % 10 == 0 && !lost && Clock::now() < end) {
                    // A second device claims the same present: refused, never paid.
                    const Answer again = caller.post("/users/get/treasure_present",
                                                     "present_id=" + std::to_string(present) +
                                                         "&claim_id=" + randomClaimId(rng) + "&",
                                                     p);
                    if (again.status == 409) ++n.secondDeviceRefused;
                    if (again.status == 200) ++n.secondDevicePaid;
                }
            }
        });
    }
    for (int t = 0; t < o.readers; ++t) {
        threads.emplace_back([&, t] {
            Caller caller(o.url, o.apiKey);
            std::size_t i = static_cast<std::size_t>(t);
            while (Clock::now() < end) {
                const Player& p = players[i++ % players.size()];
                const Answer a = caller.post("/masterdata/app2app/Android", "", p);
                if (a.status == 200) {
                    ++n.readsOk;
                    std::this_thread::sleep_for(std::chrono::milliseconds(o.pauseMs / 5));
                } else {
                    ++n.readsFailed;
                    std::this_thread::sleep_for(50ms);
                }
            }
        });
    }
    for (auto& t : threads) t.join();
    if (nextPair >= pairs)
        std::printf(
            "soak: every (player, present) pair was claimed before the end; give more "
            "--players or --presents for a longer soak\n");

    // The ledger check, on the database itself.
    const bool postgres = o.db.rfind("postgres", 0) == 0;
    const DbClaims db = postgres ? readPostgres(o.db) : readSqlite(o.db);
    if (!db.error.empty()) {
        std::fprintf(stderr, "soak: cannot read the database for the check: %s\n",
                     db.error.c_str());
        return 1;
    }
    std::set<std::string> ours;
    for (const Player& p : players) ours.insert(p.id);
    std::int64_t missing = 0, paidTwice = 0, lostClaims = 0, wrongGrant = 0;
    std::set<std::pair<std::string, std::int64_t>> credited;
    std::map<std::pair<std::string, std::int64_t>, int> grantsPerPair;
    for (const auto& [key, row] : db.claimIds) ++grantsPerPair[{key.first, row.first}];
    for (const Credit& c : ledger) {
        credited.insert({c.user, c.present});
        const auto claimed = db.presentClaims.find({c.user, c.present});
        const auto id = db.claimIds.find({c.user, c.claimId});
        if (claimed == db.presentClaims.end() || id == db.claimIds.end()) {
            ++missing;  // answered 200, but not in the database
        } else if (id->second.first != c.present || id->second.second != c.jewels) {
            ++wrongGrant;
        }
    }
    for (const auto& [key, count] : db.presentClaims) {
        if (!ours.count(key.first)) continue;
        if (count > 1 || grantsPerPair[key] > 1) ++paidTwice;
        if (!credited.count(key)) ++lostClaims;  // paid by the server, never by a client
    }

    std::printf(
        "soak: claims answered 200: %lld; answers lost and retried with their claim id: %lld "
        "(granted once: %lld, refused on retry: %lld, unresolved: %lld)\n",
        static_cast<long long>(n.granted), static_cast<long long>(n.lostAnswers),
        static_cast<long long>(n.retriedGranted), static_cast<long long>(n.refusedOnRetry),
        static_cast<long long>(n.unresolved));
    std::printf("soak: second-device claims refused: %lld, paid: %lld; wrong answers: %lld\n",
                static_cast<long long>(n.secondDeviceRefused),
                static_cast<long long>(n.secondDevicePaid), static_cast<long long>(n.wrongAnswer));
    std::printf("soak: reads answered: %lld, failed (server down): %lld\n",
                static_cast<long long>(n.readsOk), static_cast<long long>(n.readsFailed));
    std::printf(
        "soak: ledger: answered-but-missing %lld, paid twice %lld, lost (paid, never credited) "
        "%lld, grant differs %lld\n",
        static_cast<long long>(missing), static_cast<long long>(paidTwice),
        static_cast<long long>(lostClaims), static_cast<long long>(wrongGrant));
    const bool whole = missing == 0 && paidTwice == 0 && lostClaims == 0 && wrongGrant == 0 &&
                       n.refusedOnRetry == 0 && n.unresolved == 0 && n.secondDevicePaid == 0 &&
                       n.wrongAnswer == 0 && n.granted > 0;
    std::printf("soak: %s\n", whole ? "LEDGER WHOLE" : "LEDGER BROKEN");
    return whole ? 0 : 1;
}
