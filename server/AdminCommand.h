#pragma once
// `embervale-server admin ...`: sets up offers, presents and push presents by hand on the
// server's database, and lists the players. Each operation prints one line saying what it did,
// or an error naming what is wrong, and returns the process exit code.
#include <cstdint>
#include <ostream>
#include <string>

#include "server/ApiStore.h"

namespace server {

class AdminCommand {
  public:
    AdminCommand(ApiStore& store, std::ostream& out, std::ostream& err)
        : store_(store), out_(out), err_(err) {}

    /// A present in every player's list, or (with `owner`) in that player's only.
    int addPresent(const PresentOffer& present, const std::string& owner);
    /// A push present for one player, or for every player (now and later) with "all".
    int pushPresent(const std::string& userId, std::int64_t jewels);
    /// A cross-promotion offer; `iconPath` names a PNG file, or is empty for none.
    int addApp(const AppOffer& app, const std::string& iconPath);
    int listUsers();
    /// A player made by hand, e.g. as the friend whose invitation id a game redeems. Its id is
    /// printed; its secret is not (no game holds it).
    int addUser();

  private:
    bool userExists(const std::string& userId);

    ApiStore& store_;
    std::ostream& out_;
    std::ostream& err_;
};

}  // namespace server
