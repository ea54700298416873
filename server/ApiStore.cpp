#include "server/ApiStore.h"

#include "server/SecureToken.h"

namespace server {

ApiStore::~ApiStore() = default;

ApiStore::NewUser ApiStore::issueUser() {
    // 62^8 ids make a clash rare; a few draws settle it.
    for (int attempt = 0; attempt < 16; ++attempt) {
        NewUser user{SecureToken::randomText(8), SecureToken::randomText(32)};
        if (createUser(user.id, SecureToken::sha256Hex(user.secret))) return user;
    }
    throw StoreError("could not draw an unused user id");
}

}  // namespace server
