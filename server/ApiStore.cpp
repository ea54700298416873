#include "server/ApiStore.h"

#include "server/PgApiStore.h"
#include "server/SecureToken.h"
#include "server/SqliteApiStore.h"

namespace server {

ApiStore::~ApiStore() = default;

ApiStore::Offers ApiStore::offersFor(const std::string& userId) {
    Offers offers;
    offers.apps = apps();
    offers.presents = presentsFor(userId);
    return offers;
}

bool isValidClaimId(const std::string& claimId) {
    if (claimId.empty() || claimId.size() > 64) return false;
    for (const char c : claimId) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (!ok) return false;
    }
    return true;
}

ApiStore::NewUser ApiStore::issueUser() {
    // 57^8 ids make a clash rare; a few draws settle it. Ids leave out look-alike characters
    // (players copy them by eye); ids drawn before from all letters and digits stay valid.
    for (int attempt = 0; attempt < 16; ++attempt) {
        NewUser user{SecureToken::randomText(8, SecureToken::kIdAlphabet),
                     SecureToken::randomText(32)};
        if (createUser(user.id, SecureToken::sha256Hex(user.secret))) return user;
    }
    throw StoreError("could not draw an unused user id");
}

bool isPostgresUri(const std::string& db) {
    return db.rfind("postgresql://", 0) == 0 || db.rfind("postgres://", 0) == 0;
}

std::string shownDatabaseName(const std::string& db) {
    if (!isPostgresUri(db)) return db;
    // postgresql://user:password@host/... : the password is what lies between the first ":"
    // after the scheme and the "@" that ends the user part.
    const std::size_t start = db.find("://") + 3;
    const std::size_t at = db.find('@', start);
    const std::size_t slash = db.find('/', start);
    if (at == std::string::npos || (slash != std::string::npos && slash < at)) return db;
    const std::size_t colon = db.find(':', start);
    if (colon == std::string::npos || colon > at) return db;
    return db.substr(0, colon + 1) + "***" + db.substr(at);
}

std::unique_ptr<ApiStore> openApiStore(const std::string& db) {
    if (isPostgresUri(db)) return std::make_unique<PgApiStore>(db);
    return std::make_unique<SqliteApiStore>(db);
}

}  // namespace server
