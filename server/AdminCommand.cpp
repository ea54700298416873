#include "server/AdminCommand.h"

#include <ctime>
#include <fstream>
#include <iterator>

namespace server {

namespace {

// Formats in UTC, as the closing Z says: 0 gives "1970-01-01T00:00:00Z". The text has 20
// characters for four-digit years, which the "created" column of listUsers counts on.
std::string isoTime(std::int64_t seconds) {
    const auto t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return text;
}

// The game counts jewels in 32 bits: a larger grant would reach it as nothing (or as a
// wrapped-around count), while the server records it as paid.
constexpr std::int64_t kMostJewels = 2147483647;

bool jewelsFit(std::int64_t jewels) { return jewels > 0 && jewels <= kMostJewels; }

}  // namespace

bool AdminCommand::userExists(const std::string& userId) {
    // A player counts as existing when the store has a secret hash for the id.
    if (store_.secretHash(userId)) return true;
    err_ << "embervale-server admin: no player has the id \"" << userId
         << "\" (see `embervale-server admin list-users`)\n";
    return false;
}

int AdminCommand::addPresent(const PresentOffer& present, const std::string& owner) {
    if (!jewelsFit(present.jewels)) {
        err_ << "embervale-server admin: a present needs a number of jewels from 1 to "
             << kMostJewels << "\n";
        return 2;
    }
    // The game lists a present by its name: a nameless one would be an empty row.
    if (present.name.empty()) {
        err_ << "embervale-server admin: a present needs a name (--name)\n";
        return 2;
    }
    if (!owner.empty() && !userExists(owner)) return 2;
    const std::int64_t id = store_.addPresent(present, owner);
    out_ << "present " << id << " \"" << present.name << "\" (" << present.jewels
         << " jewels) added for " << (owner.empty() ? "every player" : "player " + owner) << "\n";
    return 0;
}

int AdminCommand::pushPresent(const std::string& userId, std::int64_t jewels) {
    if (!jewelsFit(jewels)) {
        err_ << "embervale-server admin: a push present needs a number of jewels from 1 to "
             << kMostJewels << "\n";
        return 2;
    }
    const bool everyone = userId == "all";
    if (!everyone && !userExists(userId)) return 2;
    const std::int64_t id = store_.addPushPresent(everyone ? std::string() : userId, jewels);
    out_ << "push present " << id << " (" << jewels << " jewels) waiting for "
         << (everyone ? "every player" : "player " + userId) << "\n";
    return 0;
}

int AdminCommand::addApp(const AppOffer& app, const std::string& iconPath) {
    if (!jewelsFit(app.jewels)) {
        err_ << "embervale-server admin: an offer needs a number of jewels from 1 to "
             << kMostJewels << "\n";
        return 2;
    }
    // The game saves an offer's icon under the app's name, and refuses names that are not one
    // plain file name: such an offer would never show its icon.
    // The game skips an offer without a name (it keys its offers by name).
    if (app.name.empty()) {
        err_ << "embervale-server admin: an offer needs a name (--name)\n";
        return 2;
    }
    if (app.name.find('/') != std::string::npos || app.name == "." || app.name == "..") {
        err_ << "embervale-server admin: the app name \"" << app.name
             << "\" cannot hold \"/\" or be \".\" or \"..\"\n";
        return 2;
    }
    std::string png;
    if (!iconPath.empty()) {
        std::ifstream in(iconPath, std::ios::binary);
        png.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        static const std::string kSignature = "\x89PNG\r\n\x1a\n";
        if (!in.good() && !in.eof()) png.clear();
        if (png.compare(0, kSignature.size(), kSignature) != 0) {
            err_ << "embervale-server admin: the icon " << iconPath
                 << " is missing or not a PNG file\n";
            return 2;
        }
    }
    const std::int64_t id = store_.addApp(app, png);
    out_ << "app " << id << " \"" << app.name << "\" (" << app.jewels << " jewels"
         << (png.empty() ? ", no icon" : ", icon " + std::to_string(png.size()) + " bytes")
         << ") offered\n";
    return 0;
}

int AdminCommand::addUser() {
    out_ << "player " << store_.issueUser().id << " added\n";
    return 0;
}

int AdminCommand::listUsers() {
    const auto users = store_.users();
    out_ << "user_id   created               invited_by  received\n";
    for (const UserSummary& u : users) {
        std::string invitedBy = u.invitedBy.empty() ? "-" : u.invitedBy;
        // Pads to the 10 characters of the "invited_by" heading. The max keeps a longer id whole,
        // where a plain resize to 10 would cut it: "-" grows to 10, a 12-character id stays at 12.
        invitedBy.resize(std::max<std::size_t>(invitedBy.size(), 10), ' ');
        out_ << u.id << "  " << isoTime(u.createdAt) << "  " << invitedBy << "  " << u.claims
             << "\n";
    }
    out_ << users.size() << (users.size() == 1 ? " player\n" : " players\n");
    return 0;
}

}  // namespace server
